#include "fit/layout_settings.h"

namespace quira {

LayoutSettings layoutSettings;

}  // namespace quira
