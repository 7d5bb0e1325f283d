#pragma once
// The raw material of search phrases: lower-case words in UTF-8, every
// character within Latin-1 so each word also has a Latin-1 spelling.

#include <span>
#include <string_view>

namespace velliqor::loggen {

// Plain ASCII words, the bulk of every phrase.
std::span<const std::string_view> PlainWords();
// Words with accented letters: their escapes differ between UTF-8 and Latin-1.
std::span<const std::string_view> AccentedWords();
// Tokens with bytes that must be escaped in a query ('+', '&', '%', '=', ...).
std::span<const std::string_view> SymbolWords();

}  // namespace velliqor::loggen
