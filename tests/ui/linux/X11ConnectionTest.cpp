// The editor's X connection inside a host process that has Xlib handlers of its own: errors and
// the loss of the connection stay with the connection, and the host's handlers neither see them
// nor stop being installed.
#include <gtest/gtest.h>

// After gtest: Xlib defines macros gtest uses as names.
#include "support/HostErrorHandlers.h"
#include "support/ParentWindowTest.h"
#include "support/ProcessResources.h"
#include "ui/linux/X11Connection.h"

#include <semaphore>
#include <thread>

namespace krelto {
namespace {

constexpr int kParentSize = 64;
constexpr Window kNoSuchWindow = 0x7FFFFF; // never handed out to a client

class X11Connection : public test::TParentWindowTest {
 protected:
  X11Connection() : TParentWindowTest(kParentSize, kParentSize) {}
  test::THostErrorHandlers HostHandlers;
};

TEST_F(X11Connection, ErrorsStayOnTheConnectionWhileTheHostKeepsItsHandlersAndErrors) {
  TX11Connection ours(nullptr);
  {
    TX11Connection::TScope scope(ours);
    const unsigned long first = NextRequest(ours.Dpy());
    XMapWindow(ours.Dpy(), kNoSuchWindow);
    EXPECT_FALSE(ours.SyncSucceeded(first));
    EXPECT_EQ(ours.ErrorCount(), 1u);
    // The host's own errors, even while our scope is open, are still the host's.
    XMapWindow(Host, kNoSuchWindow);
    XSync(Host, False);
    EXPECT_EQ(test::THostErrorHandlers::Errors, 1);
    // Later requests that succeed are not blamed for an earlier failure.
    const unsigned long next = NextRequest(ours.Dpy());
    XNoOp(ours.Dpy());
    EXPECT_TRUE(ours.SyncSucceeded(next));
  }
  // Errors read outside a scope of ours (here by the destructor's closing sync) are ours too.
  XMapWindow(ours.Dpy(), kNoSuchWindow);
  EXPECT_EQ(test::THostErrorHandlers::Errors, 1);
  EXPECT_TRUE(test::THostErrorHandlers::StillInstalled());
}

// The server ends our connection (as xkill does), and we find out waiting for a reply or sending.
TEST_F(X11Connection, AKilledConnectionIsLostAndTheHostLives) {
  for (const bool writeFirst : {false, true}) {
    SCOPED_TRACE(writeFirst ? "sending" : "waiting for a reply");
    const auto before = test::TProcessResources::Now();
    {
      TX11Connection ours(nullptr);
      TX11Connection::TScope scope(ours);
      const Window w = XCreateSimpleWindow(ours.Dpy(), Parent, 0, 0, 8, 8, 0, 0, 0);
      ASSERT_TRUE(ours.SyncSucceeded(0));
      XKillClient(Host, w);
      XSync(Host, False);
      if (writeFirst) {
        XNoOp(ours.Dpy());
        XFlush(ours.Dpy());
      }
      EXPECT_FALSE(ours.SyncSucceeded(0));
      EXPECT_TRUE(ours.Lost());
      XNoOp(ours.Dpy()); // a lost connection takes calls and does nothing
      XSync(ours.Dpy(), False);
    }
    EXPECT_PRED_FORMAT2(test::SameResources, before,
                        test::TProcessResources::WithThreadsAtMost(before.Threads))
        << "the lost connection's socket is closed";
    EXPECT_EQ(test::THostErrorHandlers::IoErrors, 0);
    EXPECT_TRUE(test::THostErrorHandlers::StillInstalled());
  }
  XMapWindow(Host, Parent); // the host's own connection still works
  XSync(Host, False);
  EXPECT_EQ(test::THostErrorHandlers::Errors, 0);
}

// A host idling editors on two threads: scopes open and close out of step, and the host's handler
// is back once the last one closes.
TEST_F(X11Connection, ScopesOnTwoThreadsPutTheHostsHandlerBack) {
  TX11Connection first(nullptr);
  std::binary_semaphore firstOpen{0}, secondOpen{0}, firstClosed{0};
  std::thread other([&] {
    TX11Connection second(nullptr);
    firstOpen.acquire();
    {
      TX11Connection::TScope scope(second);
      secondOpen.release();
      firstClosed.acquire();
    }
  });
  {
    TX11Connection::TScope scope(first);
    firstOpen.release();
    secondOpen.acquire();
  }
  firstClosed.release();
  other.join();
  EXPECT_TRUE(test::THostErrorHandlers::StillInstalled());
}

// The server itself goes away. Xlib's default handler for that ends the process; a host with no
// handler of its own keeps that default.
TEST(X11ConnectionServerGone, TheConnectionIsLostAndTheProcessLives) {
  test::TXvfb server;
  ASSERT_TRUE(server.Start());
  const auto before = test::TProcessResources::Now();
  {
    TX11Connection ours(server.Name.c_str());
    server.Stop();
    TX11Connection::TScope scope(ours);
    EXPECT_FALSE(ours.SyncSucceeded(0));
    EXPECT_TRUE(ours.Lost());
  }
  EXPECT_PRED_FORMAT2(test::SameResources, before,
                      test::TProcessResources::WithThreadsAtMost(before.Threads));
}

} // namespace
} // namespace krelto
