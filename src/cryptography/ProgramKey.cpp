#include "cryptography/ProgramKey.h"

#include "configuration/Configuration.h"
#include "cryptography/ByteConverter.h"
#include "host/CryptoProvider.h"
#include "host/FileSystem.h"
#include "platform/StringUtilities.h"

namespace Cryptography {
namespace {

constexpr std::size_t KeyTextLength = 14;
constexpr std::size_t UsedLength = 12;

bool isKeyText(std::string_view line) {
    return line.size() == KeyTextLength && std::all_of(line.begin(), line.end(), [](char character) {
               return isOfClass(character, std::ctype_base::alnum) || character == '+' || character == '/';
           });
}

} // namespace

ProgramKey::ProgramKey() : m_file(Host::Path::fromEnvironment("RAVELIN_KEY_FILE", "/etc/ravelin/key")) {
    std::string content;
    const std::error_code error = Host::readFile(m_file, content);
    if (error == std::errc::no_such_file_or_directory)
        return;
    if (error)
        throwRuntimeError("The key file " + m_file.native() + " cannot be read: " + error.message());
    const std::vector<std::string_view> lines = Host::textLines(content);
    if (lines.empty() || !isKeyText(lines.front()))
        throwRuntimeError("The key file " + m_file.native() + " must begin with a line of 14 Base64 characters");
    m_bytes = Host::bytesOf(ByteConverter::getConverter(1).decode(lines.front().substr(0, UsedLength)));

    std::u16string fix;
    Configuration::instance()->findValue(u"CryptoFix", fix, u"");
    for (std::size_t i = 0; i < fix.size(); ++i)
        m_bytes[i % m_bytes.size()] ^= static_cast<char>(fix[i]);
}

const std::string& ProgramKey::bytes() const {
    if (m_bytes.empty())
        throwRuntimeError("CryptoMode asks for the program key, but there is no key file " + m_file.native());
    return m_bytes;
}

} // namespace Cryptography
