/*
 * Exercises the datagram socket behind a window handle: posting and receiving in order, the socket
 * file's name and mode, and the cases where a post or an open must fail. Most tests go through
 * PostWindowMessage and Receive. Two build a raw Unix socket instead, to send bytes that are not a
 * frame and to leave a dead socket file behind.
 */
#include "platform/controller/messageendpoint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/controller/tests/testfolder.h"

namespace corvane {
namespace {

using TMessageEndpointTest = testing::TControllerTest;

TEST_F(TMessageEndpointTest, PostReachesTheOpenWindowInOrder) {
  TMessageEndpoint e;
  ASSERT_TRUE(e.Open(NewWindowHandle()));
  const TControllerFrame a{WM_CV_REGISTER, 2, 77};
  const TControllerFrame b{WM_CV_NOTICE, MakeWParam(50, 2), 77};
  ASSERT_TRUE(PostWindowMessage(e.Window(), a));
  ASSERT_TRUE(PostWindowMessage(e.Window(), b));
  EXPECT_EQ(e.Receive(1000), a);
  EXPECT_EQ(e.Receive(1000), b);
  // A timeout of 0 only looks: the queue is empty by now, so the answer is no frame.
  EXPECT_FALSE(e.Receive(0));
}

TEST_F(TMessageEndpointTest, SocketIsNamedAfterTheHandleWithMode0600) {
  TMessageEndpoint e;
  const TWindowHandle h = NewWindowHandle();
  ASSERT_TRUE(e.Open(h));
  char name[40];
  // The handle is padded to 16 hexadecimal digits, so handle 0x2a would give
  // wnd-000000000000002a.sock.
  std::snprintf(name, sizeof name, "wnd-%016llx.sock", static_cast<unsigned long long>(h));
  struct stat st {};
  ASSERT_EQ(::lstat((fRun + "/" + name).c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  e.Close();
  EXPECT_NE(::lstat((fRun + "/" + name).c_str(), &st), 0);
}

TEST_F(TMessageEndpointTest, HandlesAreDistinctAndNeverZero) {
  const TWindowHandle a = NewWindowHandle(), b = NewWindowHandle();
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
}

TEST_F(TMessageEndpointTest, PostToAWindowWithoutReaderFailsAtOnce) {
  EXPECT_FALSE(PostWindowMessage(0, {WM_CV_NOTICE, 1, 0}));
  EXPECT_FALSE(PostWindowMessage(NewWindowHandle(), {WM_CV_NOTICE, 1, 0}));
  TMessageEndpoint e;
  ASSERT_TRUE(e.Open(NewWindowHandle()));
  // The handle is kept before Close so that the post aims at a window that did exist, unlike the
  // fresh handle above.
  const TWindowHandle closed = e.Window();
  e.Close();
  EXPECT_FALSE(PostWindowMessage(closed, {WM_CV_NOTICE, 1, 0}));
}

TEST_F(TMessageEndpointTest, PostToAFullQueueFailsInsteadOfWaiting) {
  TMessageEndpoint e;
  ASSERT_TRUE(e.Open(NewWindowHandle()));
  bool failed = false;
  // The long parameter numbers the posts. The loop stops at the first refusal, and the limit only
  // keeps it from running forever if none comes.
  for (int i = 0; i < 100000 && !failed; ++i) failed = !PostWindowMessage(e.Window(), {WM_CV_NOTICE, 1, i});
  EXPECT_TRUE(failed);
  // Frame 0 is still the first out, so a full queue refuses the new message and does not push out
  // the oldest.
  EXPECT_EQ(e.Receive(0), (TControllerFrame{WM_CV_NOTICE, 1, 0}));
}

TEST_F(TMessageEndpointTest, DatagramsThatAreNotOneFrameAreDropped) {
  TMessageEndpoint e;
  ASSERT_TRUE(e.Open(NewWindowHandle()));
  TResult<std::string> path = WindowSocketPath(e.Window());
  ASSERT_TRUE(path);
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  // The copy fits because WindowSocketPath fails for a name too long for a socket address, and its
  // success was asserted above.
  std::strcpy(addr.sun_path, path.Value().c_str());
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  const uint8_t shorter[5] = {1, 4, 0, 0, 0};
  uint8_t longer[40] = {};
  const TFrameBytes good = EncodeFrame({WM_CV_NOTICE, 233, 0});
  std::memcpy(longer, good.data(), good.size());  // a frame followed by more bytes is no frame
  // Each sendto arrives as a datagram of its own, so the short one cannot merge with the next into
  // something that looks like a frame.
  ASSERT_EQ(::sendto(fd, shorter, sizeof shorter, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 5);
  ASSERT_EQ(::sendto(fd, longer, sizeof longer, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 40);
  ASSERT_EQ(::sendto(fd, good.data(), good.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 24);
  ::close(fd);
  // One call passes over both bad datagrams, counting them, and returns the good one behind them.
  EXPECT_EQ(e.Receive(1000), (TControllerFrame{WM_CV_NOTICE, 233, 0}));
  EXPECT_EQ(e.DroppedCount(), 2);
}

TEST_F(TMessageEndpointTest, LiveWindowIsNotTakenOverButALeftOverSocketIs) {
  TMessageEndpoint first;
  ASSERT_TRUE(first.Open(NewWindowHandle()));
  TMessageEndpoint second;
  EXPECT_FALSE(second.Open(first.Window()));
  // This shows that the refused open did not remove or replace the first window's socket file.
  ASSERT_TRUE(PostWindowMessage(first.Window(), {WM_CV_NOTICE, 1, 0}));
  EXPECT_TRUE(first.Receive(1000));

  // A socket file whose reader has gone, as an ended process leaves it.
  const TWindowHandle h = NewWindowHandle();
  TResult<std::string> path = WindowSocketPath(h);
  ASSERT_TRUE(path);
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.Value().c_str());
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  // bind creates the socket file and closing the descriptor does not delete it, so the name stays
  // with no reader behind it.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
  TMessageEndpoint third;
  ASSERT_TRUE(third.Open(h));
  ASSERT_TRUE(PostWindowMessage(h, {WM_CV_NOTICE, 2, 0}));
  EXPECT_EQ(third.Receive(1000), (TControllerFrame{WM_CV_NOTICE, 2, 0}));
}

TEST_F(TMessageEndpointTest, TooLongSocketNameIsRefusedWithAMessage) {
  // The two long names alone add 122 characters with their slashes, more than the 108 bytes Linux
  // allows for a socket path.
  std::string deep = fRoot + "/" + std::string(60, 'd');
  ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
  deep += "/" + std::string(60, 'e');
  ::setenv("CORVANE_TEMP_DIR", deep.c_str(), 1);
  TResult<std::string> path = WindowSocketPath(NewWindowHandle());
  EXPECT_FALSE(path);
  EXPECT_NE(path.Message().find("too long"), std::string::npos) << path.Message();
  TMessageEndpoint e;
  EXPECT_FALSE(e.Open(NewWindowHandle()));
}

}  // namespace
}  // namespace corvane
