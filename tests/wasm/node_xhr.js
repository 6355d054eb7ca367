// A stand-in XMLHttpRequest over node's http module, so the HTTP client's
// fetch back end can be tried under node, which has none. Only what
// Emscripten's fetch uses: open, request headers, send, a time limit, abort,
// an ArrayBuffer reply, and the load, error, timeout and readystatechange
// handlers. Given to the check program with --pre-js; the game never has it.
(function () {
  if (typeof XMLHttpRequest !== 'undefined') return;
  const http = require('http');

  class NodeXhr {
    constructor() {
      this.readyState = 0;
      this.status = 0;
      this.statusText = '';
      this.response = null;
      this.responseType = '';
      this.timeout = 0;
      this.withCredentials = false;
      this.requestHeaders = {};
      this.headerText = '';
      this.ended = false;
    }
    open(method, url) {
      this.method = method;
      this.url = url;
      this.readyState = 1;
    }
    setRequestHeader(name, value) { this.requestHeaders[name] = value; }
    overrideMimeType() {}
    getAllResponseHeaders() { return this.headerText; }
    fire(name, event) {
      const handler = this['on' + name];
      if (handler) handler.call(this, event || {});
    }
    // Ends the request once, the way a browser reports it.
    end(kind, event) {
      if (this.ended) return;
      this.ended = true;
      clearTimeout(this.timer);
      this.readyState = 4;
      if (kind !== 'load') this.status = 0;
      this.fire('readystatechange');
      if (kind) this.fire(kind, event);
    }
    abort() {
      if (this.request) this.request.destroy();
      this.end(null);
    }
    send(data) {
      const url = new URL(this.url);
      const body = data ? Buffer.from(data) : null;  // a copy: the view is of wasm memory
      const headers = Object.assign({}, this.requestHeaders);
      if (body) headers['Content-Length'] = body.length;
      this.request = http.request({
        hostname: url.hostname, port: url.port, path: url.pathname + url.search, method: this.method, headers,
      }, (reply) => {
        const chunks = [];
        this.status = reply.statusCode;
        this.statusText = reply.statusMessage || '';
        this.headerText = Object.entries(reply.headers).map(([k, v]) => `${k}: ${v}\r\n`).join('');
        this.readyState = 2;
        this.fire('readystatechange');
        reply.on('data', (chunk) => chunks.push(chunk));
        reply.on('end', () => {
          const all = Buffer.concat(chunks);
          this.response = all.buffer.slice(all.byteOffset, all.byteOffset + all.length);
          this.end('load');
        });
        reply.on('error', (e) => this.end('error', e));
      });
      this.request.on('error', (e) => this.end('error', e));
      if (this.timeout > 0) {
        this.timer = setTimeout(() => {
          this.request.destroy();
          this.end('timeout');
        }, this.timeout);
      }
      if (body) this.request.write(body);
      this.request.end();
    }
  }
  globalThis.XMLHttpRequest = NodeXhr;
})();
