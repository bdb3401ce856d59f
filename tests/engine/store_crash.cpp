// A writer killed at arbitrary moments must never lose a flushed value or break the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "store_test_util.h"

namespace {

using engine::Log;
using engine::PrefStore;

std::string valueFor(int i) { return "value-" + std::to_string(i) + std::string(i % 97, '#'); }

// Child: continues the stream after the last committed index, flushing once per index and
// reporting each flushed index on the pipe. Never returns.
[[noreturn]] void writeStream(const std::string& path, int fd) {
    PrefStore s;
    if (!s.open(path)) _exit(2);
    for (int i = s.getInt("last", -1) + 1;; ++i) {
        s.setInt("k" + std::to_string(i), i);
        s.setString("s" + std::to_string(i), valueFor(i));
        s.setFloat("progress", static_cast<float>(i) * 0.5f);
        s.setInt("last", i);
        if (i > 0) s.deleteKey("tmp" + std::to_string(i - 1));
        s.setInt("tmp" + std::to_string(i), i);
        if (!s.flush()) _exit(3);
        if (write(fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
}

TEST(PrefStoreCrash, KilledWriterNeverLosesAFlushedValue) {
    store_test::TempDir dir;
    const std::string path = (dir.path / "prefs.sqlite").string();
    Log::clear();

    int lastReported = -1;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeStream(path, fds[1]);
        }
        close(fds[1]);
        // Once the writer runs, kill it after an uneven delay so that the kill lands at
        // varying points of a flush.
        int idx = 0;
        const bool started = read(fds[0], &idx, sizeof idx) == static_cast<ssize_t>(sizeof idx);
        if (started) std::this_thread::sleep_for(std::chrono::microseconds(1500 + round * 1733));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped early, exit code "
                                         << WEXITSTATUS(status);
        ASSERT_TRUE(started);
        lastReported = idx;
        while (read(fds[0], &idx, sizeof idx) == sizeof idx) lastReported = idx;
        close(fds[0]);

        ASSERT_EQ(store_test::integrityOf(path), "ok");
        PrefStore s;
        ASSERT_TRUE(s.open(path));
        const int last = s.getInt("last", -1);
        // The flush after the last report may or may not have committed, nothing beyond it.
        ASSERT_GE(last, lastReported);
        ASSERT_LE(last, lastReported + 1);
        for (int i = 0; i <= last; ++i) {
            ASSERT_EQ(s.getInt("k" + std::to_string(i), -1), i) << "index " << i;
            ASSERT_EQ(s.getString("s" + std::to_string(i)), valueFor(i)) << "index " << i;
        }
        // A flush is all or nothing.
        EXPECT_FALSE(s.hasKey("k" + std::to_string(last + 1)));
        EXPECT_EQ(s.getFloat("progress", -1.0f), static_cast<float>(last) * 0.5f);
        EXPECT_EQ(s.getInt("tmp" + std::to_string(last), -1), last);
        EXPECT_FALSE(s.hasKey("tmp" + std::to_string(last - 1)));
    }
    EXPECT_FALSE(Log::contains("unreadable"));
}

}  // namespace
