#include "platform/gdi.h"

#include <mutex>
#include <unordered_map>
#include <variant>

namespace quira::platform {
namespace {

using Object = std::variant<LogFont, Pen>;

// Handles 1 and 2 are the stock objects; created objects count up from there.
constexpr GdiHandle kSystemFont = 1;
constexpr GdiHandle kBlackPen = 2;

// A print job makes and deletes its fonts on its own thread while the window makes its pens: every use
// of the table holds its lock. Entries stay where they are until deleted, so a found one may be read
// after the lock is let go.
struct Objects {
  std::mutex mutex;
  std::unordered_map<GdiHandle, Object> live;
  GdiHandle next = 3;
  Objects() {
    live.emplace(kSystemFont, LogFont{});
    live.emplace(kBlackPen, Pen{PenStyle::Solid, 1, Rgb{0, 0, 0}});
  }
};

Objects& TheObjects() {
  static Objects objects;
  return objects;
}

GdiHandle Add(Object object) {
  Objects& objects = TheObjects();
  const std::lock_guard lock(objects.mutex);
  GdiHandle handle = objects.next++;
  if (objects.next == 0) objects.next = 3;
  objects.live.emplace(handle, std::move(object));
  return handle;
}

}  // namespace

GdiHandle CreateFontIndirect(const LogFont& font) {
  LogFont copy = font;
  copy.lfFaceName[sizeof copy.lfFaceName - 1] = '\0';
  return Add(copy);
}

GdiHandle CreatePen(PenStyle style, int width, Rgb color) {
  return Add(Pen{style, width, color});
}

GdiHandle GetStockObject(StockObject object) {
  return object == StockObject::SystemFont ? kSystemFont : kBlackPen;
}

bool DeleteObject(GdiHandle handle) {
  if (IsStockObject(handle)) return true;
  Objects& objects = TheObjects();
  const std::lock_guard lock(objects.mutex);
  return objects.live.erase(handle) > 0;
}

const LogFont* FontOf(GdiHandle handle) {
  Objects& objects = TheObjects();
  const std::lock_guard lock(objects.mutex);
  auto& live = objects.live;
  auto it = live.find(handle);
  return it == live.end() ? nullptr : std::get_if<LogFont>(&it->second);
}

const Pen* PenOf(GdiHandle handle) {
  Objects& objects = TheObjects();
  const std::lock_guard lock(objects.mutex);
  auto& live = objects.live;
  auto it = live.find(handle);
  return it == live.end() ? nullptr : std::get_if<Pen>(&it->second);
}

bool IsStockObject(GdiHandle handle) {
  return handle == kSystemFont || handle == kBlackPen;
}

int LiveObjectCount() {
  Objects& objects = TheObjects();
  const std::lock_guard lock(objects.mutex);
  return static_cast<int>(objects.live.size()) - 2;
}

int CapsOfSurface(DeviceCap cap, int horzRes, int vertRes, int dpi) {
  switch (cap) {
    case DeviceCap::HorzRes:
      return horzRes;
    case DeviceCap::VertRes:
      return vertRes;
    case DeviceCap::LogPixelsX:
    case DeviceCap::LogPixelsY:
      return dpi;
  }
  return 0;
}

}  // namespace quira::platform
