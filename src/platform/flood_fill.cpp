// The flood fill, the part of the graphics library that costs the most:
// a scan-line fill over runs of the row, sixteen pixels at a time where
// the processor can compare them at once.
#include "platform/flood_fill.h"

#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

constexpr int LastColumn = ScreenWidth - 1;
constexpr int LastRow = ScreenHeight - 1;

// Reused by every flood fill, so that a fill allocates nothing once warm.
struct FillSegment {
  int16_t y, left, right, dy;
};
std::vector<FillSegment> FillStack;
struct FillRun {
  int16_t y, left, right;
};
std::vector<FillRun> FillRuns;

// A flood fill in up to two passes. The plain pass paints runs in the
// fill colour at once and takes that colour for "done", which is right
// unless the region already holds pixels of the fill colour; it gives up
// the moment it meets one. The marking pass then does the fill again with
// pixels marked by bit 4 while it runs, so it passes through such pixels,
// and paints the marked runs in the fill colour at the end.
template <bool Marking>
class FillPass {
 public:
  FillPass(Frame& frame, uint8_t border, uint8_t colour)
      : frame_(frame),
        border_(border),
        colour_(colour),
        paint_(Marking ? static_cast<uint8_t>(colour | 0x10) : colour),
        // Filling in the border colour itself: what it paints is border.
        watch_(!Marking && colour != border) {}

  bool Inside(uint8_t pixel) const {
    return pixel != border_ && (Marking ? pixel < 16 : pixel != colour_);
  }

  // False when the plain pass met the fill colour and must be redone.
  bool Run(int seedX, int seedY) {
    FillStack.clear();
    if (Marking) FillRuns.clear();
    uint8_t* row = frame_[seedY];
    if (!Inside(row[seedX])) {  // the seed already has the fill colour
      Stopped(row, seedX);
      return !met_;
    }
    const int left = LeftEnd(row, seedX);
    const int right = FirstStop(row, seedX + 1) - 1;
    if (met_) return false;
    Take(seedY, left, right);
    Push(seedY, left, right, 1);
    Push(seedY, left, right, -1);
    while (!FillStack.empty()) {
      const FillSegment segment = FillStack.back();
      FillStack.pop_back();
      if (!Explore(segment.y + segment.dy, segment.left, segment.right,
                   segment.dy)) {
        return false;
      }
    }
    if (Marking) {
      for (const FillRun& run : FillRuns) {
        std::memset(&frame_[run.y][run.left], colour_,
                    static_cast<size_t>(run.right - run.left + 1));
      }
    }
    return true;
  }

 private:
  // Row y under (or over) a run x1..x2 taken in the row before: take every
  // run that touches those columns, and look on from each.
  bool Explore(int y, int x1, int x2, int dy) {
    uint8_t* row = frame_[y];
    int x = FirstInside(row, x1, x2);
    while (x <= x2) {
      const int left = x == x1 ? LeftEnd(row, x) : x;
      const int right = FirstStop(row, x + 1) - 1;
      if (met_) return false;
      Take(y, left, right);
      Push(y, left, right, dy);
      // A run reaching past its parent's columns looks back the way it
      // came, round the corner.
      if (left < x1) Push(y, left, x1 - 1, -dy);
      if (right > x2) Push(y, x2 + 1, right, -dy);
      x = FirstInside(row, right + 2, x2);
    }
    return !met_;
  }

  void Take(int y, int left, int right) {
    std::memset(&frame_[y][left], paint_,
                static_cast<size_t>(right - left + 1));
    if (Marking) {
      FillRuns.push_back({static_cast<int16_t>(y), static_cast<int16_t>(left),
                          static_cast<int16_t>(right)});
    }
  }

  static void Push(int y, int left, int right, int dy) {
    if (y + dy < 0 || y + dy > LastRow) return;
    FillStack.push_back({static_cast<int16_t>(y), static_cast<int16_t>(left),
                         static_cast<int16_t>(right),
                         static_cast<int16_t>(dy)});
  }

  void Stopped(const uint8_t* row, int x) {
    if (watch_ && x >= 0 && x < ScreenWidth && row[x] == colour_) met_ = true;
  }

  // The leftmost column of the run through x.
  int LeftEnd(const uint8_t* row, int x) {
    while (x > 0 && Inside(row[x - 1])) --x;
    Stopped(row, x - 1);
    return x;
  }

#if defined(__SSE2__)
  // Bit i: pixel i of the sixteen at row + x stops the fill.
  unsigned StopBits(const uint8_t* row, int x) const {
    const __m128i pixels =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const __m128i border =
        _mm_cmpeq_epi8(pixels, _mm_set1_epi8(static_cast<char>(border_)));
    // Pixel values stay below 32, so a signed compare finds the marked.
    const __m128i taken =
        Marking
            ? _mm_cmpgt_epi8(pixels, _mm_set1_epi8(15))
            : _mm_cmpeq_epi8(pixels, _mm_set1_epi8(static_cast<char>(colour_)));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(border, taken)));
  }
#endif

  // The first column from `from` on that stops the fill (or the width).
  int FirstStop(const uint8_t* row, int from) {
    int x = from;
#if defined(__SSE2__)
    for (; x + 16 <= ScreenWidth; x += 16) {
      if (const unsigned bits = StopBits(row, x); bits != 0) {
        x += std::countr_zero(bits);
        Stopped(row, x);
        return x;
      }
    }
#endif
    while (x < ScreenWidth && Inside(row[x])) ++x;
    Stopped(row, x);
    return x;
  }

  // The first column from x to last that the fill may take, or last + 1.
  int FirstInside(const uint8_t* row, int x, int last) {
    for (; x <= last && !Inside(row[x]); ++x) Stopped(row, x);
    return x;
  }

  Frame& frame_;
  const uint8_t border_, colour_, paint_;
  const bool watch_;
  bool met_ = false;
};

}  // namespace

void SeedFill(Frame& frame, int seedX, int seedY, uint8_t border,
              uint8_t colour) {
  if (seedX < 0 || seedX > LastColumn || seedY < 0 || seedY > LastRow) return;
  if (frame[seedY][seedX] == border) return;
  if (!FillPass<false>(frame, border, colour).Run(seedX, seedY)) {
    FillPass<true>(frame, border, colour).Run(seedX, seedY);
  }
}

}  // namespace platform
