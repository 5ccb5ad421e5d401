#pragma once
// 8-bit code pages of older text files (the patient record), to and from UTF-8. Bytes a
// code page leaves undefined map to the control character of the same number, so decoding
// and encoding again gives back every byte.

#include <optional>
#include <string>
#include <string_view>

namespace mirel::format {

enum class CodePage { kWindows1250, kWindows1252, kLatin1 };

// "windows-1250", "cp1252", "latin1" ... (any case); nullopt for another name.
std::optional<CodePage> CodePageNamed(std::string_view name);

bool IsValidUtf8(std::string_view text);

// The text of `bytes` in `page`, as UTF-8.
std::string DecodeCodePage(std::string_view bytes, CodePage page);
// UTF-8 text in `page`; a character the page lacks becomes '?'.
std::string EncodeCodePage(std::string_view utf8, CodePage page);

}  // namespace mirel::format
