#pragma once
// The program's look: a blue "sapphire" palette on the Fusion style, and a font that
// carries Chinese characters.

class QApplication;

namespace fb::app {

// The family used for Chinese text when it is installed.
inline constexpr const char *kChineseFontFamily = "WenQuanYi Micro Hei";

// Applies the style, the palette and the font. Returns false when the Chinese font is not
// installed (the platform's default font is kept then; Chinese may render as boxes).
bool applyAppearance(QApplication &app);

} // namespace fb::app
