/*
 * Wires three pipes to the child's standard streams, spawns it, then serves all of them from one
 * poll loop until both outputs have ended, and only then collects the exit status. The caller
 * blocks for that whole time, as there is no time limit. A status of -1 covers a failed pipe or
 * spawn as well as a child ended by a signal.
 */
#pragma once

// Runs a program of the build as a child process with the given arguments, standard input and
// extra environment, and collects its exit status and both outputs.

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

struct ProgramRun {
    int status = -1; // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& input = {},
                             const std::vector<std::string>& extraEnvironment = {}) {
    ProgramRun run;
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err))
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // Runs in the child after the dup2 steps. If the child kept in[1], it would hold its own input
    // open and never see the end of it.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&actions, fd);

    // The pointers in argv lead into these strings, so the store must be complete before they are
    // taken and must live until the spawn.
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The extra variables replace those of the same name.
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Names are compared up to and including '=', so "PATH=/x" replaces PATH but leaves
        // PATHEXT alone.
        bool replaced = false;
        for (const auto& extra : extraEnvironment)
            replaced = replaced ||
                       entry.substr(0, entry.find('=') + 1) == extra.substr(0, extra.find('=') + 1);
        if (!replaced)
            envStore.push_back(entry);
    }
    envStore.insert(envStore.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up the child's ends: with out[1] still open here, reading out[0]
    // would never report the end and the loop would not finish.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        return run;
    }
    // Feed the input while reading both outputs, so that no pipe fills up and stalls the child.
    std::size_t written = 0;
    int inFd = in[1];
    // With nothing to send, closing at once lets the child read an immediate end of input.
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        // Once the input is closed only the first two entries are polled, and the third keeps its
        // zero revents. An interrupted poll just leads to another round.
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
        if (poll(fds, inFd >= 0 ? 3 : 2, -1) < 0 && errno != EINTR)
            break;
        char buffer[4096];
        for (int i = 0; i < 2; ++i)
            if (fds[i].revents) {
                ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0)
                    (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
                else
                    (i == 0 ? outOpen : errOpen) = false;
            }
        if (inFd >= 0 && fds[2].revents) {
            ssize_t n = write(inFd, input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            // Closing after the last byte tells the child that its input is complete.
            if (n <= 0 || written == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    // Still open if the child closed both outputs before taking all its input.
    if (inFd >= 0)
        close(inFd);
    close(out[0]);
    close(err[0]);
    int wstatus = 0;
    // Reaps the child, so no zombie is left behind.
    waitpid(pid, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return run;
}
