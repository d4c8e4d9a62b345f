// The game's executable refuses an output that would write over its own
// saved data however the data and cache folders are named: through a
// folder that does not exist yet ("missing/../data") as well. And without
// HOME it refuses to start rather than keep its data where any local user
// could read it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/host/files/HostQuote.h"
#include "tests/game/support/GameBinary.h"
#include "tests/support/TempDir.h"

#ifdef TUMBLEWICK_RESOURCE_DIR

namespace {

void put(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// Runs the game headless with the environment given (and nothing else of
// the test's but PATH), standard error into err; its exit status.
int runGame(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& err) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int outFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (errFd < 0 || outFd < 0 || dup2(errFd, STDERR_FILENO) < 0 || dup2(outFd, STDOUT_FILENO) < 0) {
            _exit(126);
        }
        std::vector<std::string> env = environment;
        env.push_back("ALSOFT_DRIVERS=null");
        env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
        env.push_back("EGL_LOG_LEVEL=fatal");
        for (const char* pass : {"PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = std::getenv(pass)) {
                env.push_back(std::string(pass) + "=" + value);
            }
        }
        std::string binary = gameBinary();
        std::vector<std::string> args = arguments;
        std::vector<char*> argv = {&binary[0]};
        for (std::string& arg : args) {
            argv.push_back(&arg[0]);
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : env) {
            envp.push_back(&entry[0]);
        }
        envp.push_back(nullptr);
        execve(binary.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// The saved progress (--dump), the scores (a script's dump into the data
// folder) and the older versions' saved progress (--dump into the cache
// folder), each with its folder named through one that does not exist:
// refused with status 2 before anything starts, the file as it was and the
// missing folder never made.
TEST(GameOutputGuard, AnOutputIsRefusedWhenTheDataFolderIsNamedThroughAMissingOne) {
    TempDir dir;
    const std::string data = dir.file("data");
    const std::string cache = dir.file("cache");
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(cache.c_str(), 0755), 0);
    const std::string script = dir.file("dump.txt");
    put(script, "0.1 dump GameService\n");
    // The paths as the refusal quotes them: one past its bound (a long
    // TMPDIR) is cut and marked.
    auto quoted = [](const std::string& path) { return wick::HostQuote::quoted(path); };
    const struct {
        const char* what;
        std::string file;
        std::vector<std::string> arguments;
        std::string refusal;
    } cases[] = {
        {"saved progress", data + "/UserDefault.kv", {"--dump", data + "/UserDefault.kv"},
         "tumblewick: --dump: cannot write " + quoted(data + "/UserDefault.kv") + ": it is the game's saved progress, " +
             quoted(dir.file("missing/../data/UserDefault.kv")) + ", which no output may replace"},
        {"scores", data + "/GameService.plist", {"--script", script, "--screenshot-dir", data},
         "tumblewick: --script: line 1: cannot write " + quoted(data + "/GameService.plist") +
             ": it is the game's scores and achievements, " + quoted(dir.file("missing/../data/GameService.plist")) +
             ", which no output may replace"},
        {"older saved progress", cache + "/UserDefault.xml", {"--dump", cache + "/UserDefault.xml"},
         "tumblewick: --dump: cannot write " + quoted(cache + "/UserDefault.xml") +
             ": it is the game's saved progress of older versions, " +
             quoted(dir.file("missing/../cache/UserDefault.xml")) + ", which no output may replace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.file, "kept as it is");
        std::vector<std::string> arguments = {"--headless", "--frames", "2", "--screenshot", dir.file("shot.png")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const std::string err = dir.file("err.log");
        EXPECT_EQ(runGame(arguments,
                          {"HOME=" + dir.path(), "WICK_DATA_DIR=" + dir.file("missing/../data"),
                           "WICK_CACHE_DIR=" + dir.file("missing/../cache")},
                          err),
                  2);
        const std::string text = slurp(err);
        EXPECT_EQ(text.substr(0, text.find('\n')), c.refusal);
        EXPECT_EQ(slurp(c.file), "kept as it is");
        EXPECT_FALSE(entryExists(dir.file("missing"))) << "the game made the missing folder";
    }
}

// Without HOME, WICK_DATA_DIR or XDG_DATA_HOME (a service, "env -i") the
// game does not start: one line names the variable to set, and nothing is
// written anywhere.
TEST(GameOutputGuard, WithoutHomeTheGameRefusesToStartNamingTheVariable) {
    TempDir dir;
    const std::string err = dir.file("err.log");
    EXPECT_EQ(runGame({"--headless", "--frames", "2", "--screenshot", dir.file("shot.png")}, {}, err), 2);
    const std::string text = slurp(err);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "tumblewick: HOME is not set, so the saved data has no folder: set WICK_DATA_DIR (or HOME) to a folder "
              "of this user's");
    EXPECT_FALSE(entryExists(dir.file("shot.png")));
}

#endif  // TUMBLEWICK_RESOURCE_DIR
