#pragma once
// The coroutine library under its standard names. Emscripten's libc++ (13)
// only ships it as <experimental/coroutine>; its clang still finds
// coroutine_traits there by itself, so the rest only needs the standard
// spellings our routines use.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
