#pragma once

#include <optional>
#include <string>
#include <string_view>

// The generator writes references that XML forbids: "&nbsp;", and those to control characters, halves of surrogate
// pairs, U+FFFE and U+FFFF. To get them past the parser, their "&" is replaced by a mark, the character DEL, and
// they are resolved afterwards. This is done for texts and names only: the document type declaration is left to
// the parser, which refuses such references there.
//
// Like "&", the mark is an error anywhere in markup, and it takes the same room, so errors keep their positions. A
// DEL that the document holds of its own is doubled.
namespace ReferenceMask {

enum class Marks { Doubled, Single };

// Nothing when the document cannot need it. Takes UTF-16, and any encoding that extends ASCII.
std::optional<std::string> apply(std::string_view document, Marks ownMarks);

// In a CDATA section a reference is only text.
enum class Context { Markup, CData };

// Appends UTF-8 that the parser has delivered, undoing the mask.
void appendUnmasked(std::u16string& out, std::string_view text, Context context);

} // namespace ReferenceMask
