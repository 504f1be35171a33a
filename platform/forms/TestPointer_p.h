#pragma once
// Private: where a test's mouse is. The test input helpers move no pointer of the window
// system, so GetCursorPos reports the point of their last mouse action instead.
#include "platform/core/Types.h"

namespace zvforms {
// Screen coordinates as ClientToScreen gives them.
void SetTestPointer(const TPoint& Screen);
} // namespace zvforms
