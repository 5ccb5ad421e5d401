#include "app/widgets/colours.h"

#include <QApplication>
#include <QPalette>

namespace mirel::app {

namespace {

// System colour indexes (scroll bar, desktop, captions, menu, window, ...) and the
// palette role nearest to each.
QPalette::ColorRole RoleOfSystemColour(uint32_t index) {
    switch (index) {
        case 4:
            return QPalette::Button;  // menu
        case 5:
            return QPalette::Base;  // window
        case 7:
        case 8:
        case 18:
            return QPalette::WindowText;
        case 9:
        case 14:
            return QPalette::HighlightedText;
        case 2:
        case 13:
            return QPalette::Highlight;
        case 16:
            return QPalette::Mid;  // button shadow
        case 17:
            return QPalette::PlaceholderText;  // grey text
        case 20:
        case 22:
            return QPalette::Light;
        case 21:
            return QPalette::Dark;
        case 23:
            return QPalette::ToolTipText;
        case 24:
            return QPalette::ToolTipBase;
        default:
            return QPalette::Window;  // button face and the rest
    }
}

}  // namespace

QColor ToolkitColour(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    if (bits & 0x80000000u) {
        return QApplication::palette().color(RoleOfSystemColour(bits & 0xffu));
    }
    return QColor(int(bits & 0xffu), int((bits >> 8) & 0xffu), int((bits >> 16) & 0xffu));
}

int32_t ToToolkitColour(const QColor& colour) {
    return static_cast<int32_t>(uint32_t(colour.red()) | (uint32_t(colour.green()) << 8) |
                                (uint32_t(colour.blue()) << 16));
}

}  // namespace mirel::app
