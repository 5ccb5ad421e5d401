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
// The code point of the valid UTF-8 sequence at `at`, advancing `at` past it; nullopt (and
// `at` unchanged) for a byte that begins none.
std::optional<char32_t> NextUtf8CodePoint(std::string_view text, size_t& at);

// A piece of a file quoted in a message: at most about `most` bytes (then "..."), with
// control characters and bytes that are no UTF-8 shown as '?', so that no raw byte reaches
// the terminal or a message box.
std::string PrintableExcerpt(std::string_view text, size_t most = 40);

// The text of `bytes` in `page`, as UTF-8.
std::string DecodeCodePage(std::string_view bytes, CodePage page);
// UTF-8 text in `page`; a character the page lacks becomes '?'.
std::string EncodeCodePage(std::string_view utf8, CodePage page);

}  // namespace mirel::format
