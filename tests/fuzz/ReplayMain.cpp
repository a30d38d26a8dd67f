// Runs a fuzz target once over every file of the folders it is given, without libFuzzer: the
// ordinary builds replay the seed corpora as a test this way. The inputs run in a child process
// whose temporary folder is one that this process makes and removes, so that a replay that
// aborts (a failed check, a sanitizer's finding) leaves nothing behind in the temporary folder;
// the replay then ends as the child did.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "TestFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int ReplayAll(int argc, char** argv) {
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            std::ifstream file(entry.path(), std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   bytes.size());
            ++inputs;
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    return inputs > 0 ? 0 : 1;
}

// The child's wait status once it has ended; none when it could not be run or waited for.
std::optional<int> ReplayInChild(const TestFolder& temporary, int argc, char** argv) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        return std::nullopt;
    }
    if (child == 0) {
        ::setenv("TMPDIR", temporary.Path().c_str(), 1);
        std::exit(ReplayAll(argc, argv));
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("waitpid");
            return std::nullopt;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<int> status;
    {
        const TestFolder temporary("corvane-replay");
        status = ReplayInChild(temporary, argc, argv);
    }
    if (!status) {
        return 1;
    }
    if (WIFSIGNALED(*status)) {
        std::signal(WTERMSIG(*status), SIG_DFL);
        std::raise(WTERMSIG(*status));
    }
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : 1;
}
