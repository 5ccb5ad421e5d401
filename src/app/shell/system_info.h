#pragma once
// Texts about the program and the computer shown on the start panel and in the About box.

#include <QString>

#include "app/widgets/product_info.h"

namespace mirel::app {

// "Physical memory available: 16,318,012 kB" (the total physical memory).
QString PhysicalMemoryLine();
// "Memory in Use:" and the system's memory load, "23 %".
QString MemoryLoadText();

}  // namespace mirel::app
