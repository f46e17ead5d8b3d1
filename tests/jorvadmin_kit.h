// Test helper that starts the build's jorvadmin as a child process with its password in the
// environment and its standard output on a pipe; the caller waits for it in its own way.
#pragma once

#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace jorvadmin_kit {

// The started tool's process and the read end of its output; pid -1 when it could not start.
struct child_t {
    pid_t pid = -1;
    int out_fd = -1;
};

inline child_t start(std::vector<std::string> args, const char* pw) {
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_fd[1], 1);
        close(pipe_fd[0]);
        setenv("JORVADMIN_PASSWORD", pw, 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::vector<char*> argv;
        std::string tool = JOR_BUILD_DIR "/tools/jorvadmin";
        argv.push_back(tool.data());
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(122);
    }
    close(pipe_fd[1]);
    return {pid, pipe_fd[0]};
}

// Everything the tool printed, up to its end of output; closes the pipe.
inline std::string read_all(child_t& c) {
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(c.out_fd, buf, sizeof(buf))) > 0;) out.append(buf, (size_t)n);
    close(c.out_fd);
    c.out_fd = -1;
    return out;
}

} // namespace jorvadmin_kit
