#pragma once
// Runs a body in a forked child process (a second process of the game, with nothing of this
// one's game state) and hands back the text it returned and whether it exited cleanly. The
// child exits 0 when `ok` says its text is a success (by default always).
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace testsupport {

struct ChildResult {
    std::string text;
    bool exitedCleanly = false;  // exit status 0
};

inline ChildResult InChildProcess(const std::function<std::string()>& body,
                                  const std::function<bool(const std::string&)>& ok = nullptr) {
    ChildResult result;
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return result;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFd[0]);
        ::close(pipeFd[1]);
        return result;
    }
    if (child == 0) {
        ::close(pipeFd[0]);
        const std::string text = body();
        (void)!::write(pipeFd[1], text.data(), text.size());
        ::close(pipeFd[1]);
        ::_exit(!ok || ok(text) ? 0 : 1);
    }
    ::close(pipeFd[1]);
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;) result.text.append(buf, static_cast<size_t>(n));
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

}  // namespace testsupport
