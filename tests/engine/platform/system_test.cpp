#include "engine/platform/system.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "fixture.h"

namespace platformtest {
namespace {

class SystemTest : public PlatformTest {};

TEST_F(SystemTest, OnlyHttpAndHttpsLinksReachTheOpener) {
  std::vector<std::string> opened;
  platform::setUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"http://example.com", true},
      {"https://example.com/path?q=1&r=2#frag", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"https://example.com/?q=$(id);x", true},  // shell characters are plain data here
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"ftp://example.com/file", false},
      {"/usr/bin/xterm", false},
      {"example.com", false},
      {"", false},
      {"http://", false},
      {"https:///etc/passwd", false},
      {" https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"https://example.com/'quoted'", false},
      {"https://example.com/\"quoted\"", false},
      {"https://example.com/`id`", false},
      {"-https://example.com", false},
  };
  for (const auto& c : cases) {
    opened.clear();
    log::clear();
    EXPECT_EQ(platform::openURL(c.url), c.opens) << c.url;
    if (c.opens) {
      EXPECT_THAT(opened, ::testing::ElementsAre(c.url)) << "the link must reach the opener unchanged";
    } else {
      EXPECT_TRUE(opened.empty()) << c.url;
      EXPECT_TRUE(log::contains("refused to open")) << c.url;
    }
  }
}

// The real path, through SDL_OpenURL, with a stand-in URL handler first on
// PATH that writes down the arguments it was given. If anything ran the link
// through a shell, the command substitution in it would create `pwned`.
TEST_F(SystemTest, TheDefaultOpenerHandsTheLinkOverAsOneArgumentWithoutAShell) {
  fs::path bin = dir / "bin";
  fs::create_directories(bin);
  fs::path args = dir / "args.txt";
  fs::path pwned = dir / "pwned";
  writeAll(bin / "xdg-open",
           "#!/bin/sh\n"
           "printf '%s\\n' \"$#\" \"$1\" > '" + args.string() + ".tmp'\n"
           "mv '" + args.string() + ".tmp' '" + args.string() + "'\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

  std::string url = "https://example.com/?q=$(touch%20" + pwned.string() + ")&x=1;touch%20" + pwned.string();
  bool ok = platform::openURL(url);
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(ok) << (log::lines().empty() ? "" : log::lines().back());

  // The handler runs in a detached grandchild: wait for its note.
  for (int i = 0; i < 500 && !fs::exists(args); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(args)) << "the URL handler never ran";
  EXPECT_EQ(readAll(args), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(pwned));
}

TEST_F(SystemTest, QuitGoesToTheHandlerTheAppInstalled) {
  int quits = 0;
  platform::setQuitHandler([&] { ++quits; });
  platform::requestQuit();
  EXPECT_EQ(quits, 1);
}

TEST_F(SystemTest, QuitWithoutAHandlerEndsTheLoopThroughSdlsQuitEvent) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  platform::requestQuit();
  // The input module turns this event into its quit request.
  SDL_Event ev;
  EXPECT_EQ(SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);

  // With SDL not running there is nothing to tell; it is only said.
  log::clear();
  platform::requestQuit();
  EXPECT_TRUE(log::contains("quit asked for"));
}

}  // namespace
}  // namespace platformtest
