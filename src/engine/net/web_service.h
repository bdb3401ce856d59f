#pragma once
// The program's one web client; its completions are handled at the start of each frame.
#include "engine/net/web.h"

namespace engine {

class Web {
public:
    static WebClient& client();
    static void poll();      // called by the program at the start of each frame
    static void awaitAnswers();  // headless runs: every open request answered before poll()
    static void shutdown();  // stops every transfer (program exit)
};

}  // namespace engine
