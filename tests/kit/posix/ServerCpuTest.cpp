// The display server found behind a client's Unix socket is the process that holds the
// accepted end of the connection, as under XWayland, where the compositor (or its
// launcher) listens on the X socket and Xwayland accepts: not the listener that
// SO_PEERCRED names, nor a process that merely inherited the accepted socket.

#include "kit/posix/ServerCpu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Who accepts the connection the test's client makes to the test's listening socket.
enum class Acceptor
{
    // This process, which listened.
    Listener,
    // A child of the listener, which then holds the only accepted end.
    Child,
    // A child, which then forks a grandchild that inherits the accepted end.
    ChildWithHeir,
};

struct Case
{
    const char* what;
    Acceptor acceptor;
};

// A server process of the test's: it accepts on listening, writes its pid and its
// heir's (0 without) to report, and holds the connection until release reaches its end.
[[noreturn]] void Serve(int listening, int report, int release, bool heir)
{
    const int accepted = accept(listening, nullptr, nullptr);
    pid_t heirId = 0;
    if (heir)
    {
        heirId = fork();
        if (heirId == 0)
        {
            char byte = 0;
            while (read(release, &byte, 1) > 0)
            {
            }
            _exit(0);
        }
    }
    const long ids[2] = {static_cast<long>(getpid()), static_cast<long>(heirId)};
    if (accepted < 0 || write(report, ids, sizeof ids) != static_cast<ssize_t>(sizeof ids))
        _exit(1);
    char byte = 0;
    while (read(release, &byte, 1) > 0)
    {
    }
    if (heirId > 0)
        waitpid(heirId, nullptr, 0);
    _exit(0);
}

TEST(ServerCpuTest, FindsTheProcessHoldingTheAcceptedEnd)
{
    const Case cases[] = {
        {"the listener accepts", Acceptor::Listener},
        {"a child of the listener accepts", Acceptor::Child},
        {"a child accepts, and its own child inherits the accepted end", Acceptor::ChildWithHeir},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.what);
        const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(listening, 0);
        // An abstract address of the test's own: nothing on disk to clean up.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = "kit-server-cpu-test-" + std::to_string(getpid());
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), length), 0);
        ASSERT_EQ(listen(listening, 1), 0);
        int report[2];
        int release[2];
        ASSERT_EQ(pipe(report), 0);
        ASSERT_EQ(pipe(release), 0);
        pid_t child = 0;
        if (each.acceptor != Acceptor::Listener)
        {
            child = fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                close(report[0]);
                close(release[1]);
                Serve(listening, report[1], release[0], each.acceptor == Acceptor::ChildWithHeir);
            }
        }
        close(report[1]);
        close(release[0]);
        const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(client, 0);
        ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), length), 0);
        long expected = static_cast<long>(getpid());
        int accepted = -1;
        if (child == 0)
        {
            accepted = accept(listening, nullptr, nullptr);
            ASSERT_GE(accepted, 0);
        }
        else
        {
            long ids[2] = {0, 0};
            ASSERT_EQ(read(report[0], ids, sizeof ids), static_cast<ssize_t>(sizeof ids));
            expected = ids[0];
            EXPECT_EQ(ids[0], static_cast<long>(child));
            if (each.acceptor == Acceptor::ChildWithHeir)
            {
                EXPECT_GT(ids[1], 0) << "expected the heir started";
            }
        }
        ServerCpu server;
        server.Start(client, ServerCpu::Server::X);
        EXPECT_TRUE(server.Known()) << server.Reason();
        EXPECT_EQ(server.ProcessId(), expected);
        EXPECT_NE(server.Describe(0).find("(process " + std::to_string(expected) + ")"),
                  std::string::npos)
            << server.Describe(0);
        close(client);
        if (accepted >= 0)
            close(accepted);
        close(release[1]);
        close(report[0]);
        close(listening);
        if (child > 0)
        {
            int status = -1;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    }
}
}
