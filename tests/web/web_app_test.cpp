// The page as an installable app that works offline: Chromium's own check
// of the manifest, icons and service worker; a visit with the network off
// after one with it; and a new build replacing the old one whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "support/comparison/e2e_reference.h"
#include "web/web_page.h"

namespace web {
namespace {

// The page's service worker active and in charge of its cache.
constexpr const char* OfflineReady =
    "navigator.serviceWorker.getRegistration().then(r => !!(r && r.active &&"
    " r.active.state === 'activated'))";

// Browser::WaitFor for an expression whose value is a promise: true once
// the promise gives true, false when the time is up.
bool Eventually(Browser& page, const std::string& promise) {
  const auto deadline = e2e::Clock::now() + e2e::DefaultWait;
  for (;;) {
    const Json value = page.Evaluate(promise);
    if (value.is_boolean() && value.get<bool>()) return true;
    if (e2e::Clock::now() >= deadline) return false;
    usleep(20000);
  }
}

// The front page, and the scene after a key: the page plays.
void ExpectItPlays(PageRun& run) {
  std::string why;
  ASSERT_TRUE(
      run.Page().WaitFor("window.MirolazScreen && "
                         "MirolazScreen.frames > 0"))
      << "no picture";
  ASSERT_TRUE(run.WaitForText(ExpectedFrontPage(), &why)) << why;
  ASSERT_TRUE(KeyOpensTheScene(run, &why)) << why;
}

void GoOffline(Browser& page) {
  page.Call("Network.enable");
  page.Call("Network.emulateNetworkConditions", {{"offline", true},
                                                 {"latency", 0},
                                                 {"downloadThroughput", -1},
                                                 {"uploadThroughput", -1}});
}

void Reload(PageRun& run) {
  run.Page().Evaluate("MirolazScreen.frames = -1");  // this visit's, gone
  run.Page().Call("Page.reload", {{"ignoreCache", false}});
  ASSERT_TRUE(
      run.Page().WaitFor("window.MirolazScreen && "
                         "MirolazScreen.frames > 0"))
      << "the reload drew nothing";
}

TEST(WebApp, ChromiumFindsThePageInstallableWithNoRequestRefused) {
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  ASSERT_TRUE(Eventually(run.Page(), OfflineReady));
  const Json manifest = run.Page().Call("Page.getAppManifest");
  EXPECT_TRUE(manifest["errors"].empty()) << manifest["errors"].dump();
  const Json check = run.Page().Call("Page.getInstallabilityErrors");
  EXPECT_TRUE(check["installabilityErrors"].empty())
      << check["installabilityErrors"].dump();
  const Json parsed = Json::parse(manifest["data"].get<std::string>());
  EXPECT_EQ(parsed["orientation"], "landscape");
  bool maskable = false;
  for (const Json& icon : parsed["icons"]) {
    maskable = maskable || icon["purpose"] == "maskable";
  }
  EXPECT_TRUE(maskable);
  // The favicon and everything else the visit asked for was there.
  bool favicon = false;
  for (const PageServer::Served& s : run.Server().Log()) {
    EXPECT_TRUE(s.status == 200 || s.status == 304)
        << s.target << ": " << s.status;
    favicon = favicon || s.target.rfind("/icon-", 0) == 0;
  }
  EXPECT_TRUE(favicon);
}

// The check above is Chromium's own and can fail: without the manifest's
// icons it says so (and the worker, finding the build not whole, is not
// installed either).
TEST(WebApp, WithoutItsIconsThePageIsFoundNotInstallable) {
  PageRun run;
  for (const char* icon :
       {"/icon-192.png", "/icon-512.png", "/icon-maskable-512.png"}) {
    run.Server().Override(icon, {404, ""});
  }
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  const Json check = run.Page().Call("Page.getInstallabilityErrors");
  bool icon = false;
  for (const Json& error : check["installabilityErrors"]) {
    icon = icon || error["errorId"].get<std::string>().find("icon") !=
                       std::string::npos;
  }
  EXPECT_TRUE(icon) << check.dump();
}

TEST(WebApp, AfterOneVisitTheNextPlaysWithTheNetworkOff) {
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  ASSERT_TRUE(Eventually(run.Page(), OfflineReady));
  GoOffline(run.Page());
  const int before = run.Server().Requests();
  Reload(run);
  ExpectItPlays(run);
  std::string asked;
  for (const PageServer::Served& s : run.Server().Log()) {
    asked += " " + s.target + " " + std::to_string(s.status);
  }
  EXPECT_EQ(run.Server().Requests(), before)
      << "the network was used:" << asked;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string Sha256(const std::string& bytes) {
  char name[] = "/tmp/mirolaz-sha-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return "";
  std::ofstream(name, std::ios::binary) << bytes;
  close(fd);
  FILE* pipe = popen(("sha256sum " + std::string(name)).c_str(), "r");
  char hex[65] = {};
  const bool read = pipe && std::fscanf(pipe, "%64s", hex) == 1;
  if (pipe) pclose(pipe);
  unlink(name);
  return read ? hex : "";
}

// The service worker of a build whose mirolaz.js is js (its hash computed
// here, so that the worker accepts it; or a wrong one, so that it refuses).
std::string WorkerFor(const std::string& version, const std::string& jsHash) {
  std::string worker = ReadFile(PageDir() + "/service-worker.js");
  worker = std::regex_replace(worker, std::regex("const Version = '[0-9a-f]+'"),
                              "const Version = '" + version + "'");
  return std::regex_replace(worker, std::regex("'mirolaz\\.js': '[0-9a-f]+'"),
                            "'mirolaz.js': '" + jsHash + "'");
}

TEST(WebApp, ANewBuildReplacesTheOldOneWholeAndOnlyWhenItIsWhole) {
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  ASSERT_TRUE(Eventually(run.Page(), OfflineReady));
  const std::string js =
      ReadFile(PageDir() + "/mirolaz.js") + "\nwindow.__build = 2;\n";
  ASSERT_FALSE(Sha256(js).empty());
  run.Server().Override("/mirolaz.js", {200, js});
  run.Server().Override("/service-worker.js",
                        {200, WorkerFor("0000000000000002", Sha256(js))});
  // This visit still runs the old build whole; it lets the new one in.
  Reload(run);
  EXPECT_TRUE(run.Page().Evaluate("window.__build === undefined").get<bool>());
  ASSERT_TRUE(Eventually(
      run.Page(),
      "caches.keys().then(k => k.join() === 'mirolaz-0000000000000002')"))
      << run.Page().Evaluate("caches.keys().then(k => k.join())").dump();
  Reload(run);
  EXPECT_TRUE(run.Page().Evaluate("window.__build === 2").get<bool>());
  ExpectItPlays(run);

  // A build whose files the server does not have whole is never taken:
  // the one before stays, and plays offline.
  run.Server().Override("/service-worker.js",
                        {200, WorkerFor("0000000000000003", Sha256("other"))});
  Reload(run);
  ASSERT_TRUE(Eventually(
      run.Page(),
      "navigator.serviceWorker.getRegistration().then(r => !r.installing)"));
  EXPECT_EQ(run.Page().Evaluate("caches.keys().then(k => k.join())"),
            "mirolaz-0000000000000002");
  GoOffline(run.Page());
  Reload(run);
  EXPECT_TRUE(run.Page().Evaluate("window.__build === 2").get<bool>());
  ExpectItPlays(run);
}

// What a screen reader hears for the canvas, and the licence and notices
// the page links, served beside it as text.
TEST(WebApp, TheCanvasHasANameAndThePageLinksItsLicenceAndNotices) {
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  const Json document = run.Page().Call("DOM.getDocument");
  const Json canvas = run.Page().Call(
      "DOM.querySelector",
      {{"nodeId", document["root"]["nodeId"]}, {"selector", "#screen"}});
  const Json tree = run.Page().Call(
      "Accessibility.getPartialAXTree",
      {{"nodeId", canvas["nodeId"]}, {"fetchRelatives", false}});
  ASSERT_FALSE(tree["nodes"].empty());
  const Json& node = tree["nodes"][0];
  EXPECT_NE(node["name"]["value"].get<std::string>().find("magic cube"),
            std::string::npos)
      << node.dump();
  EXPECT_FALSE(node["ignored"].get<bool>()) << node.dump();

  const Json texts = run.Page().Evaluate(R"(Promise.all(
      ['LICENSE.txt', 'NOTICES.txt'].map(async (name) => {
        const link = document.querySelector('a[href="' + name + '"]');
        const response = await fetch(name);
        return { linked: !!link, status: response.status,
                 type: response.headers.get('Content-Type'),
                 text: await response.text() };
      })))");
  const std::pair<const char*, const char*> files[] = {
      {"/LICENSE", "MIT License"}, {"/NOTICES.md", "# Notices"}};
  for (size_t i = 0; i < std::size(files); ++i) {
    SCOPED_TRACE(files[i].first);
    EXPECT_TRUE(texts[i]["linked"].get<bool>());
    EXPECT_EQ(texts[i]["status"], 200);
    EXPECT_EQ(texts[i]["type"].get<std::string>().rfind("text/plain", 0), 0u);
    EXPECT_EQ(texts[i]["text"],
              ReadFile(std::string(MIROLAZ_SOURCE_DIR) + files[i].first));
    EXPECT_EQ(texts[i]["text"].get<std::string>().rfind(files[i].second, 0),
              0u);
  }
}

}  // namespace
}  // namespace web
