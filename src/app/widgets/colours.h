#pragma once
// Colours as the configuration stores them: 0x00BBGGRR, or a system colour code
// 0x80000000 | index, which maps to the palette role of the same meaning.

#include <QColor>
#include <cstdint>

namespace mirel::app {

QColor ToolkitColour(int32_t value);
int32_t ToToolkitColour(const QColor& colour);

}  // namespace mirel::app
