// The page where it cannot run, or stops: each case says what happened in
// the fault box, in its own words, never as an error of the page's own
// script; and under the strict content security policy every test's
// server sends, the page runs styled with nothing refused.
#include <gtest/gtest.h>

#include <string>

#include "web/web_page.h"

namespace web {
namespace {

// The fault box, once shown: its text, and whether the canvas and the
// line below it are out of the way.
struct Shown {
  std::string text;
  bool canvasHidden = false;
  bool barHidden = false;
};

// Asked from the first moment, before the page is there.
constexpr const char* FaultShown =
    "(box => box && getComputedStyle(box).display !== 'none')"
    "(document.getElementById('fault'))";

Shown WaitForFault(Browser& page) {
  Shown shown;
  if (!page.WaitFor(FaultShown)) return shown;
  const Json got = page.Evaluate(R"(({
    text: document.getElementById('fault').textContent,
    canvas: getComputedStyle(document.getElementById('screen')).display,
    bar: getComputedStyle(document.getElementById('bar')).display,
  }))");
  shown.text = got["text"];
  shown.canvasHidden = got["canvas"] == "none";
  shown.barHidden = got["bar"] == "none";
  return shown;
}

void ExpectSays(const Shown& shown, const std::vector<std::string>& words) {
  EXPECT_TRUE(shown.canvasHidden) << shown.text;
  EXPECT_TRUE(shown.barHidden) << shown.text;
  for (const std::string& word : words) {
    EXPECT_NE(shown.text.find(word), std::string::npos)
        << "\"" << word << "\" not in: " << shown.text;
  }
  EXPECT_EQ(shown.text.find("TypeError"), std::string::npos) << shown.text;
  EXPECT_EQ(shown.text.find("null"), std::string::npos) << shown.text;
}

TEST(WebFailure, OpenedAsAFileThePageAsksForAWebServer) {
  Browser page;
  page.Navigate("file://" + PageDir() + "/index.html");
  const Shown shown = WaitForFault(page);
  ExpectSays(shown, {"from a file", "web server", "scripts/web"});
}

TEST(WebFailure, WithoutWebAssemblyThePageSaysSo) {
  PageRun run;
  run.Page().Call("Page.addScriptToEvaluateOnNewDocument",
                  {{"source", "delete window.WebAssembly;"}});
  run.Page().Navigate(run.Server().Url());
  ExpectSays(WaitForFault(run.Page()), {"needs WebAssembly"});
}

// The program's code missing, refused or broken on the server.
TEST(WebFailure, AWasmThatCannotBeLoadedIsNamedWithTheServersAnswer) {
  struct Case {
    int status;
    const char* body;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {404, "", {"mirolaz.wasm", "HTTP 404 Not Found", "beside index.html"}},
      {503, "", {"mirolaz.wasm", "HTTP 503", "Reload the page"}},
      {200, "not a program", {"mirolaz.wasm", "could not be started"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    PageRun run;
    run.Server().Override("/mirolaz.wasm", {c.status, c.body});
    run.Page().Navigate(run.Server().Url());
    ExpectSays(WaitForFault(run.Page()), c.words);
    EXPECT_GE(run.Server().RequestsFor("/mirolaz.wasm"), 1);
  }
}

// A fault after start-up: the runtime's abort, and an error thrown in the
// page's own code; the first is what the box keeps.
TEST(WebFailure, AFaultAfterStartUpIsShownInTheFaultBox) {
  struct Case {
    const char* fault;
    const char* says;
  } cases[] = {
      {"setTimeout(() => abort('a test abort'), 0)", "a test abort"},
      {"setTimeout(() => { throw new Error('a test error'); }, 0)",
       "a test error"},
      {"Promise.reject(new Error('a test rejection'))", "a test rejection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    PageRun run;
    std::string why;
    ASSERT_TRUE(run.Open(&why)) << why;
    run.Page().Evaluate(std::string("void ") + c.fault);
    const Shown shown = WaitForFault(run.Page());
    ExpectSays(shown, {"Mirolaz has stopped", c.says, "Reload the page"});
  }
}

// A host whose policy forbids compiling WebAssembly.
TEST(WebFailure, APolicyWithoutWasmUnsafeEvalIsReportedAsAStartFailure) {
  PageRun run;
  run.Server().Policy("default-src 'self'");
  run.Page().Navigate(run.Server().Url());
  ExpectSays(WaitForFault(run.Page()),
             {"Mirolaz cannot start", "mirolaz.wasm could not be started"});
}

TEST(WebFailure, UnderTheStrictPolicyThePageRunsStyledWithNothingRefused) {
  PageRun run;
  run.Page().Call("Page.addScriptToEvaluateOnNewDocument",
                  {{"source",
                    "window.__refused = [];"
                    "document.addEventListener('securitypolicyviolation',"
                    " (e) => __refused.push(e.violatedDirective + ' ' +"
                    " e.blockedURI));"}});
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  run.Key(' ');
  ASSERT_TRUE(
      run.Page().WaitFor("MirolazScreen.width === 640 && "
                         "MirolazScreen.height === 480"));
  const Json styled = run.Page().Evaluate(R"(({
    ground: getComputedStyle(document.body).backgroundColor,
    pixels: getComputedStyle(document.getElementById('screen')).imageRendering,
  }))");
  EXPECT_EQ(styled["ground"], "rgb(0, 0, 0)");
  EXPECT_NE(styled["pixels"], "auto");  // nearest neighbour, not smoothed
  EXPECT_EQ(run.Page().Evaluate("__refused.join('; ')"), "");
}

}  // namespace
}  // namespace web
