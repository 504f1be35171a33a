// The README's example of the simulated instrument by hand, run as it stands: the simulator in
// one shell, and in another a plain `cat` on its port that must print the reply to "*IDN?".
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const std::string BuiltSim = "build/tools/instrument-sim/zorvane-sim";

// The code blocks of the README's part that starts with Marker, up to the next list item.
std::vector<std::string> CodeBlocksAfter(const std::string& Marker)
{
    std::ifstream in(ZORVANE_README);
    std::vector<std::string> blocks;
    std::string line;
    bool inPart = false, inBlock = false;
    while (std::getline(in, line)) {
        if (!inPart) {
            inPart = line.find(Marker) != std::string::npos;
            continue;
        }
        const size_t text = line.find_first_not_of(' ');
        if (text == std::string::npos)
            continue;
        if (!inBlock && text == 0)
            break; // the next item of the list
        if (line.compare(text, 3, "```") == 0) {
            inBlock = !inBlock;
            if (inBlock)
                blocks.emplace_back();
            continue;
        }
        if (inBlock)
            blocks.back() += line.substr(text) + "\n";
    }
    return blocks;
}

std::string ReadAll(const std::filesystem::path& Path)
{
    std::ifstream in(Path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WaitForPath(const std::filesystem::path& Path, int TimeoutMs)
{
    for (int waited = 0; waited < TimeoutMs; waited += 10) {
        struct stat st{};
        if (::lstat(Path.c_str(), &st) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

TEST(ReadmeExample, CatOnThePortPrintsTheIdentification)
{
    const std::vector<std::string> blocks = CodeBlocksAfter("The simulated instrument by hand");
    ASSERT_GE(blocks.size(), 2u);
    // The simulator's line, with the program this build made.
    std::string simLine = blocks[0].substr(0, blocks[0].find('\n'));
    ASSERT_EQ(simLine.compare(0, BuiltSim.size(), BuiltSim), 0) << simLine;
    simLine = std::string(ZORVANE_SIM_PROGRAM) + simLine.substr(BuiltSim.size());
    const std::string& client = blocks[1];
    const size_t said = client.find("# prints: ");
    ASSERT_NE(said, std::string::npos) << client;
    const std::string expected = client.substr(said + 10, client.find('\n', said) - said - 10);
    ASSERT_FALSE(expected.empty());

    // A prefix of its own, so that port 1 is no other test's.
    char dirTemplate[] = "/tmp/zv-readme-XXXXXX";
    ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
    const std::filesystem::path dir = dirTemplate;
    ::setenv("ZORVANE_PREFIX", dir.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    const std::filesystem::path script = dir / "client.sh", simLog = dir / "sim.log", out = dir / "client.out";
    std::ofstream(script) << client;

    const pid_t sim = ::fork();
    ASSERT_GE(sim, 0);
    if (sim == 0) {
        const int log = ::open(simLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(log, 1);
        ::dup2(log, 2);
        ::execl("/bin/bash", "bash", "-c", ("exec " + simLine).c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const bool linked = WaitForPath(dir / "dosdevices" / "com1", 10000);
    int catStatus = -1, clientStatus = -1;
    if (linked) {
        // Before anything is sent, a plain cat on the port waits: it does not take the quiet
        // line for its end. (The example itself could pass by luck, its reply arriving first.)
        catStatus = std::system(("timeout 1 cat '" + (dir / "dosdevices" / "com1").string() + "'").c_str());
        clientStatus = std::system(("timeout 20 bash '" + script.string() + "' > '" + out.string() + "' 2>&1").c_str());
    }
    ::kill(sim, SIGTERM);
    int simStatus = 0;
    ::waitpid(sim, &simStatus, 0);

    EXPECT_TRUE(linked) << ReadAll(simLog);
    EXPECT_TRUE(WIFEXITED(catStatus) && WEXITSTATUS(catStatus) == 124) << catStatus; // ended by the timeout
    EXPECT_EQ(clientStatus, 0) << ReadAll(out);
    const std::string printed = ReadAll(out);
    EXPECT_NE(printed.find(expected + "\n"), std::string::npos) << "printed: '" << printed << "'\nsim: " << ReadAll(simLog);
    EXPECT_TRUE(WIFEXITED(simStatus) && WEXITSTATUS(simStatus) == 0) << ReadAll(simLog);
    std::filesystem::remove_all(dir);
}
