#pragma once
// Sound in the browser: a WebAudio script processor pulling our mixer on the
// page's main thread (this build has no threads), the way the window's audio
// device pulls it from SDL's thread. Browsers refuse to start sound before
// the player touches the page, so Open only arranges for the first tap, click
// or key to start it; until then the mixer keeps clip time by the frames. A
// hidden tab suspends the sound and a visible one resumes it.
namespace platform {

class WebAudio {
public:
    // Frames per pull: about 21 ms at 48 kHz, short enough that a tap's
    // sound starts with it, long enough that a busy frame rarely starves it.
    static constexpr int FRAMES_PER_PULL = 1024;

    static void Open();
    static bool started();
};

}  // namespace platform
