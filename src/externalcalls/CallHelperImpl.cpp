#include "externalcalls/CallHelperImpl.h"

#include "configuration/Configuration.h"
#include "cryptography/Blowfish.h"
#include "cryptography/CornedBeef.h"
#include "cryptography/CryptoOptions.h"
#include "host/Ansi.h"
#include "host/FileSystem.h"
#include "metaobjects/MetaObjectNavigatorImpl.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/Structure.h"
#include "platform/PathUtilities.h"
#include "platform/include/Limits.h"
#include "platform/include/ProcessWide.h"
#include "streams/compression/CompressionStrategy.h"
#include "streams/compression/Envelope.h"
#include "streams/compression/ExpansionStrategy.h"
#include "streams/xml/XMLGenerator.h"
#include "streams/xml/XMLReader.h"
#include "text/PhraseBook.h"

#include <sstream>

using namespace MetaObjects;
using Cryptography::CornedBeef;

namespace ExternalCalls {
namespace {

constexpr char16_t Section[] = u"ExternalCalls";
constexpr char RequestSuffix[] = ".in.xml";
constexpr char ResponseSuffix[] = ".out.xml";
constexpr char Separators[] = "\\/";

[[noreturn]] void fail(const std::string& text, SourceLine where = SourceLine()) {
    throwRuntimeError("ExternalCalls::CallHelperImpl::" + text, where);
}

std::u16string pathFromPhraseBook(const char16_t* code, const char16_t* defaultPath) {
    const std::u16string phrase = PhraseBook::get(code);
    return phrase.starts_with(u"*!") ? defaultPath : phrase;
}

// Paths are ANSI text, and a character that the code page lacks, if replaced, would name some other file.
std::string narrowed(const std::u16string& text, const std::string& complaint) {
    std::optional<std::string> ansi = Host::narrowAnsi(text);
    if (!ansi)
        fail(complaint + ": a character is not in the ANSI code page");
    return std::move(*ansi);
}

// The text comes from outside and goes into a path, where a separator would lead out of the folder.
std::string partOfFileName(const std::u16string& text, const std::string& complaint) {
    std::string part = narrowed(text, complaint);
    if (part.find_first_of(Separators) != part.npos)
        fail(complaint + ": path separator in " + part);
    return part;
}

std::string compressed(const std::string& document) {
    std::vector<char> envelope;
    CompressionStrategy::create(u"Zip")->compress(document.data(), document.size(), envelope);
    return {envelope.begin(), envelope.end()};
}

std::string decrypted(std::string content) {
    // A document may be large: one that is no cipher text is kept as it is, not copied.
    if (!Cryptography::CryptoOptions::parseCipherHeader(content))
        return content;
    std::string plain = CornedBeef::theInstance().decrypt(content);
    // An envelope may end in zero bytes, which Blowfish takes for padding. Any too many are ignored by the
    // expander.
    if (plain.starts_with(Envelope::Magic) && !content.starts_with(Envelope::Magic))
        plain.append(Cryptography::Blowfish::MaxPadding, '\0');
    return plain;
}

[[noreturn]] void failToWrite(const std::string& path, const std::error_code& error) {
    fail("createFile: Failed to write file: " + path + ": " + error.message());
}

[[noreturn]] void failToRead(const std::string& path, const std::error_code& error) {
    fail("readFile: Failed to read file: " + path +
         (error == std::errc::file_too_large ? ": more than " + std::to_string(Limits::MaxDocumentBytes) + " bytes"
                                             : std::string()));
}

// The budgets may be those of a whole collection, whose responses together may make no more than one file of their
// size.
Ref<Value> document(std::string content, Limits::NodeBudget& nodes, Limits::EmptyElementBudget& emptyElements) {
    // What the document may build is bounded by the bytes that it is stored in, not by what it expands to. Those
    // after its envelope's end, ignored, which a sparse file holds at no cost, are none of them, nor is what the
    // cipher text adds.
    std::size_t stored = 0;
    const std::string xml = ExpansionStrategy::expandIfCompressed(decrypted(std::move(content)), stored);
    nodes.addSource(stored);
    return XMLReader::create({})->read(xml, nodes, emptyElements);
}

} // namespace

CallHelper& CallHelper::instance() {
    return *sharedInstance<CallHelperImpl>();
}

CallHelperImpl::CallHelperImpl()
    : m_processIdPath(pathFromPhraseBook(u"Location::LaunchProcessID", u"processID")),
      m_requestDataPath(pathFromPhraseBook(u"Location::LaunchRequestData", u"Request")),
      m_timestampPath(pathFromPhraseBook(u"Location::LaunchTimestamp", u"startTS")),
      m_launchStreamIdPath(pathFromPhraseBook(u"Location::LaunchStreamID", u"Header.StreamID")),
      m_recollectStreamIdPath(pathFromPhraseBook(u"Location::RecollectStreamID", u"EnquiryRequest.StreamID")) {
    const Ref<Configuration> configuration = Configuration::instance();
    std::u16string requestFolder;
    std::u16string responseFolder;
    configuration->findValue(Section, u"CompressData", m_compressData, false);
    configuration->findValue(Section, u"EncryptData", m_encryptData, false);
    configuration->findValue(Section, u"RequestFolder", requestFolder, u".");
    configuration->findValue(Section, u"ResponseFolder", responseFolder, requestFolder);
    m_requestFolder = narrowed(requestFolder, "CallHelperImpl: Invalid setting RequestFolder");
    m_responseFolder = narrowed(responseFolder, "CallHelperImpl: Invalid setting ResponseFolder");
}

// A peer may write the exchange folders and can foretell the names of documents. A link it made at a document's
// name is replaced by the document, and one it made at a stream's folder is refused: through either it could lead
// a document into a file or folder of its choosing, or read one of ours.
void CallHelperImpl::createFile(const std::string& path, Ref<Value> value) {
    const Host::Path file = Host::Path::fromAnsi(path);
    if (const std::size_t end = path.find_last_of(Separators); end != path.npos && end != 0) {
        // Even dangling, the link would have its folder made in a place of the peer's choosing.
        if (Host::isLink(file.directory()))
            failToWrite(path, Host::linkedFolder());
        PathUtilities::createDirectory(path.substr(0, end));
    }

    std::ostringstream document;
    document.exceptions(std::ios::badbit);
    XMLGenerator().generate(std::move(value), document);
    std::string content = std::move(document).str();
    if (m_compressData)
        content = compressed(content);
    if (m_encryptData)
        content = CornedBeef::theInstance().encrypt(content);

    if (const std::error_code error =
            Host::replaceFile(file, content, Host::NewFileAccess::Default, Host::Links::DoNotFollow))
        failToWrite(path, error);
}

Ref<Value> CallHelperImpl::readFile(const std::string& path) {
    std::string content;
    if (const std::error_code error =
            Host::readFile(Host::Path::fromAnsi(path), content, Host::Links::DoNotFollow, Limits::MaxDocumentBytes))
        failToRead(path, error);
    Limits::NodeBudget nodes;
    Limits::EmptyElementBudget emptyElements;
    return document(std::move(content), nodes, emptyElements);
}

void CallHelperImpl::setStreamId(Ref<Value> request, int which) {
    const Ref<Value> node = MetaObjectNavigator::create({})->retrieveValue(
        which == 1 ? m_recollectStreamIdPath : m_launchStreamIdPath, request);
    const Scalar* scalar = node ? node->asScalar() : nullptr;
    m_streamId = partOfFileName(scalar ? scalar->value().asWString() : u"", "setStreamId: Invalid stream id");
}

void CallHelperImpl::setCallName(const std::u16string& name) {
    m_callSetting.clear();
    m_callName.clear();
    std::string callName = partOfFileName(name, "setCallName: Invalid call name");
    std::u16string setting;
    Configuration::instance()->mustFindValue(Section, name, setting);
    m_callSetting = narrowed(setting, "setCallName: Invalid setting " + callName);
    m_callName = std::move(callName);
}

std::string CallHelperImpl::requestFileName() const {
    return callFile(m_requestFolder) + RequestSuffix;
}

std::string CallHelperImpl::responseFileName() const {
    return callFile(m_responseFolder) + ResponseSuffix;
}

Ref<Value> CallHelperImpl::collectResponses() {
    const std::string folder = streamFolder(m_responseFolder);
    const std::string pattern = folder + '*' + ResponseSuffix;
    // Listed and read in the one folder that was checked, so that a link that a peer swaps in meanwhile leads
    // nowhere.
    Host::Folder responses;
    std::vector<std::u16string> names;
    if (const std::error_code error = responses.list(Host::widenAnsi(pattern), names, Host::Links::DoNotFollow))
        fail("collectResponses: Failed to list files: " + pattern + ": " + error.message());

    Ref<Value> root = Structure::create();
    MetaObjectNavigatorImpl navigator;
    navigator.setCloneValues(false);
    // A sequence number is an index, and every response could leave almost the limit of empty elements before it,
    // or make almost what the floor of nodes allows.
    Limits::EmptyElementBudget emptyElements;
    Limits::NodeBudget nodes;
    for (const std::u16string& name : names) {
        // A name beyond the ANSI code page could be given by no caller, and must not hide the other responses.
        const std::optional<std::string> ansiName = Host::narrowAnsi(name);
        if (!ansiName)
            continue;
        // A response that has become a link since it was listed is passed over, as one listed as a link is, and so
        // is one that is gone by then, as it would have been from a listing a moment later.
        std::string content;
        if (const std::error_code error = responses.readFile(name, content, Limits::MaxDocumentBytes);
            error == std::errc::too_many_symbolic_link_levels || error == std::errc::no_such_file_or_directory)
            continue;
        else if (error)
            failToRead(folder + *ansiName, error);
        navigator.storeValue(metaObjectPath({}, folder + *ansiName), root,
                             document(std::move(content), nodes, emptyElements), emptyElements);
    }
    return root;
}

std::u16string CallHelperImpl::metaObjectPath(const std::u16string& prefix, const std::string& fileName) const {
    const std::u16string baseName = Host::widenAnsi(fileName.substr(fileName.find_last_of(Separators) + 1));
    const std::size_t underscore = baseName.find(u'_');
    if (underscore == baseName.npos)
        fail("metaObjectPath: Invalid path: no underscore in " + fileName);
    const std::size_t dot = baseName.find(u'.', underscore);
    if (dot == baseName.npos)
        fail("metaObjectPath: Invalid path: no dot in " + fileName);

    const std::u16string sequence = baseName.substr(underscore + 1, dot - underscore - 1);
    return (prefix.empty() ? prefix : prefix + u'.') + baseName.substr(0, underscore) +
           (sequence.empty() ? sequence : u".[" + sequence + u']');
}

Ref<Value> CallHelperImpl::timestampStructure() const {
    Ref<Value> structure = Structure::create();
    structure->asStructure()->addAttribute(m_timestampPath, Scalar::create(DataValues::Date::now()));
    return structure;
}

} // namespace ExternalCalls
