/*
 * Checks the helper that exchanges documents with outside programs through files. Settings name
 * the folders; the stream id, call name and sequence number then make up the file name, in the
 * ANSI code page. Writing turns a tree into XML, compresses and encrypts it as configured, and
 * puts it in place as a whole. Reading undoes whatever it finds, and collecting joins the
 * responses of a stream into one tree. Many tests let another user plant or swap links, or leave
 * huge files, while the helper works. Settings are read when the helper is made, so they must be
 * configured first.
 */
#include "externalcalls/CallHelper.h"
#include "cryptography/CornedBeef.h"
#include "metaobjects/Collection.h"
#include "metaobjects/MetaObjectNavigator.h"
#include "platform/include/Limits.h"
#include "streams/compression/CompressionStrategy.h"
#include "streams/compression/ExpansionStrategy.h"
#include "support/Sandbox.h"
#include "support/Synchronised.h"
#include "support/Trees.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include <fcntl.h>

using ExternalCalls::CallHelper;

namespace {

class Calls : public Sandbox {
protected:
    // An empty phrase book makes the helper use its default paths. A test that needs other paths
    // writes the same file again before it first uses the helper.
    Calls() {
        write("phrases", "");
        set(u"PhraseBookPath", widePath("phrases"));
    }

    // Restarts after each change, because a helper that already exists would keep the old setting.
    // Stream, call name and sequence have to be set again afterwards.
    template <class T>
    static void configure(const std::u16string& name, const T& value) {
        set(name, value, u"ExternalCalls");
        restart();
    }

    static CallHelper& helper() { return CallHelper::instance(); }

    // The id is written in tree notation, so one that is not a plain word or number needs its own
    // quotes. The 0 selects the path Header.StreamID.
    static void useStream(const std::string& id) {
        helper().setStreamId(tree("{Header:{StreamID:" + id + "}}"), 0);
    }

    std::string shown(const std::string& name) { return show(helper().readFile(path(name))); }
};

Ref<Value> bigText(char16_t letter, std::size_t size) {
    return MetaObjects::Scalar::create(std::u16string(size, letter));
}

const std::string Prefix = "ExternalCalls::CallHelperImpl::";

// What a peer does to swap a file for a link: the name is never missing, and is one or the other.
void exchange(const std::string& one, const std::string& other) {
    // The exchange is one step for the kernel, so no moment exists at which a name is missing.
    // Both names must exist beforehand.
    ASSERT_EQ(::renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE), 0) << one;
}

// How often each outcome of `call`, the tree it gives or the text of its failure, came up in `seconds`.
std::map<std::string, int> outcomes(double seconds, const std::function<std::string()>& call) {
    std::map<std::string, int> counts;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
         std::chrono::steady_clock::now() < end;) {
        try {
            ++counts[call()];
        } catch (const std::runtime_error& failure) {
            // A failure is an outcome like any other and is counted by its text. Exceptions of
            // other kinds end the test.
            ++counts[textOf(failure.what())];
        }
    }
    return counts;
}

// How often an outcome came up depends on timing, so the tests compare only which outcomes
// occurred.
std::set<std::string> keysOf(const std::map<std::string, int>& counts) {
    std::set<std::string> keys;
    for (const auto& [key, count] : counts)
        keys.insert(key);
    return keys;
}

} // namespace

TEST_F(Calls, FilesAreNamedAfterTheCurrentCall) {
    // With nothing set, the folder is the current one, and stream, call name and number are empty,
    // which leaves E and the underscore.
    EXPECT_EQ(helper().responseFileName(), ".\\E\\_.out.xml");
    // A call name is valid only if a setting of that name exists. The text of the setting is what
    // callSetting() returns.
    configure(u"Enquiry", u"its setting"s);
    configure(u"RequestFolder", u"D:\\calls"s);
    useStream("1234");
    helper().setCallName(u"Enquiry");
    helper().setSequence(7);
    EXPECT_EQ(helper().callSetting(), "its setting");
    EXPECT_EQ(helper().requestFileName(), "D:\\calls\\E1234\\Enquiry_7.in.xml");

    // The 1 selects the path EnquiryRequest.StreamID, and a negative sequence number leaves the
    // number out.
    helper().setStreamId(tree("{EnquiryRequest:{StreamID:'x'}}"), 1);
    helper().setSequence(-1);
    EXPECT_THROW(helper().setStreamId(tree("{}"), 2),
                 MetaObjects::MetaObjectNavigator::MetaObjectNavigatorException);
    EXPECT_FAILS(helper().setCallName(u"Unknown"), std::runtime_error, "Value for property Unknown not found.");
    // Neither Enquiry nor 7 is left after the refused name and the -1, but the stream id x has
    // survived the failed lookup. The response uses the request folder because no ResponseFolder
    // is set.
    EXPECT_EQ(helper().responseFileName(), "D:\\calls\\Ex\\_.out.xml");
    // A structure cannot serve as an id, so the id becomes empty and does not stay at x.
    helper().setStreamId(tree("{Header:{StreamID:{Part:1}}}"), 0);
    EXPECT_EQ(helper().responseFileName(), "D:\\calls\\E\\_.out.xml");
}

TEST_F(Calls, PathsComeFromThePhraseBookOrHaveDefaults) {
    // An entry in the book replaces the default, and an empty entry counts too: the stream id is
    // then taken from the tree itself, which is why the plain 9 works below. The path of the
    // request data has no entry and keeps its default.
    write("phrases", "Location::LaunchProcessID,pid\nLocation::LaunchTimestamp,a.b\nLocation::LaunchStreamID,\n");
    EXPECT_EQ(helper().processIdPath(), u"pid");
    EXPECT_EQ(helper().requestDataPath(), u"Request");
    EXPECT_THAT(show(helper().timestampStructure()), testing::MatchesRegex("\\{a\\.b:@2[0-9]{13}\\}"));
    helper().setStreamId(tree("9"), 0);
    EXPECT_EQ(helper().requestFileName(), ".\\E9\\_.in.xml");
}

TEST_F(Calls, OutsideTextCannotLeadOutOfTheFolder) {
    // The setting exists, so the name below is refused for its form and not because it is unknown.
    configure(u"../up", u""s);
    configure(u"ResponseFolder", widePath("out"));
    // Both kinds of slash separate folders here, so neither may appear in an id.
    for (const char* id : {"'/../../etc'", "'a\\b'"})
        EXPECT_FAILS(useStream(id), std::runtime_error, StartsWith(Prefix + "setStreamId: Invalid stream id"));
    EXPECT_FAILS(helper().setCallName(u"../up"), std::runtime_error,
                 StartsWith(Prefix + "setCallName: Invalid call name"));

    // The folder E1 would match E* and E? if the id were taken as a pattern. Its response must not
    // turn up among those of the stream whose id is the wildcard itself.
    write("out/E1/Theirs_.out.xml", "<a/>");
    for (const char* wildcard : {"*", "?"}) {
        write("out/E" + std::string(wildcard) + "/Mine_.out.xml", "<s/>");
        useStream('\'' + std::string(wildcard) + '\'');
        EXPECT_EQ(show(helper().collectResponses()), "{Mine:{}}") << wildcard;
    }
}

TEST_F(Calls, NamesAreAnsiText) {
    configure(u"RequestFolder", u"D:\\€"s);
    configure(u"ResponseFolder", widePath("€"));
    configure(u"Café€", u"£€"s);
    // In code page 1252 the euro sign is byte 80, é is E9 and £ is A3, while U+0081, which has no
    // character there, keeps its number as byte 81.
    useStream("'€\u0081'");
    helper().setCallName(u"Café€");
    helper().setSequence(1);
    EXPECT_EQ(helper().requestFileName(), "D:\\\x80\\E\x80\x81\\Caf\xE9\x80_1.in.xml");
    EXPECT_EQ(helper().callSetting(), "\xA3\x80");

    // On disk the names are UTF-8, while the helper takes and returns ANSI bytes. Both directions
    // are covered here: a file found by listing, and one written under a name that the helper
    // made.
    write("€/E€\u0081/€_1.out.xml", "<a>€</a>");
    EXPECT_EQ(helper().metaObjectPath(u"", "\x80_1.out.xml"), u"€.[1]");
    EXPECT_EQ(show(helper().collectResponses()), "{€:[null,'€']}");
    helper().createFile(helper().responseFileName(), tree("'new'"));
    EXPECT_THAT(list("€/E€\u0081"), ElementsAre("Café€_1.out.xml", "€_1.out.xml"));
}

// Written as some other character, the text would name another file: U+0080 would become the byte of €.
TEST_F(Calls, TextOutsideTheAnsiCodePageIsRefused) {
    const std::string outside = ": a character is not in the ANSI code page";
    // This call has a valid name, but the text of its setting cannot be written in the code page.
    configure(u"Call", u"日"s);
    for (const char* id : {"'\u0080'", "'日'"})
        EXPECT_FAILS(useStream(id), std::runtime_error, Prefix + "setStreamId: Invalid stream id" + outside);
    EXPECT_FAILS(helper().setCallName(u"\u0080"), std::runtime_error,
                 Prefix + "setCallName: Invalid call name" + outside);
    EXPECT_FAILS(helper().setCallName(u"Call"), std::runtime_error,
                 Prefix + "setCallName: Invalid setting Call" + outside);
    // None of the refused texts has left a part of itself in the file name.
    EXPECT_EQ(helper().requestFileName(), ".\\E\\_.in.xml");

    for (const auto& [folder, name] :
         {std::pair(u"RequestFolder", "RequestFolder"), {u"ResponseFolder", "ResponseFolder"}}) {
        configure(folder, u"calls日"s);
        // The folders are checked when the helper is made, so here the failure comes from asking
        // for the helper at all. With a good setting the next request for it succeeds.
        EXPECT_FAILS(helper(), std::runtime_error, Prefix + "CallHelperImpl: Invalid setting " + name + outside);
        configure(folder, u"calls"s);
        EXPECT_EQ(helper().requestFileName(), "calls\\E\\_.in.xml");
    }
}

TEST_F(Calls, ADocumentIsCompressedBeforeItIsEncryptedAndAnyFormIsRead) {
    // The character é is written as a numeric reference, which keeps the file within ASCII.
    const std::string xml = "<s>\n<a n=\"x\">&#233;</a>\n</s>\n";
    for (const bool compress : {false, true}) {
        for (const bool encrypt : {false, true}) {
            configure(u"CompressData", compress);
            configure(u"EncryptData", encrypt);
            // The path mixes both separators and names a folder that does not exist yet, which the
            // write has to create.
            helper().createFile(path("new\\caf\xE9/doc.xml"), tree("{x:'é'}"));
            const std::string content = read("new/café/doc.xml");
            // Decrypting comes first, and its result must still be the compressed envelope. Where
            // a step was not configured, undoing it returns its input unchanged, so these lines
            // serve all four combinations.
            const std::string plain = Cryptography::CornedBeef::theInstance().decrypt(content);
            EXPECT_EQ(content.starts_with("3000"), encrypt);
            EXPECT_EQ(plain.starts_with("ZipAug00"), compress);
            EXPECT_EQ(ExpansionStrategy::expandIfCompressed(plain), xml);

            // The document is read under the opposite compression setting: the reader goes by the
            // content and not by what is configured.
            configure(u"CompressData", !compress);
            EXPECT_EQ(shown("new/caf\xE9/doc.xml"), "{x:'é'}");
        }
    }
    // Four writes to one name leave one file, with no temporary file beside it.
    EXPECT_THAT(list("new/café"), ElementsAre("doc.xml"));
}

TEST_F(Calls, AnEnvelopeThatEndsInZeroSurvivesBlowfish) {
    set(u"CryptoMode", 0x4000);
    // Blowfish takes zeros at the end for padding and drops up to seven, so an envelope that ends
    // in zero loses bytes on decryption. Whether one does depends on its content; 256 lengths are
    // tried, and the final check makes sure that at least one qualified.
    int endingInZero = 0;
    for (int length = 1; length <= 256; ++length) {
        const std::string xml = "<a>" + std::string(length, 'a') + "</a>";
        std::vector<char> envelope;
        CompressionStrategy::create(u"Zip")->compress(xml.data(), xml.size(), envelope);
        if (envelope.back() != '\0')
            continue;
        ++endingInZero;
        std::string bytes(envelope.begin(), envelope.end());
        // The eight characters at offset 8 hold the length. The first round keeps them as they
        // are, and the second puts zero bytes there, so that the reader has no length to notice
        // the loss by.
        for (const std::string& lengthField : {bytes.substr(8, 8), std::string(8, '\0')}) {
            write("doc", Cryptography::CornedBeef::theInstance().encrypt(bytes.replace(8, 8, lengthField)));
            EXPECT_EQ(shown("doc"), '\'' + std::string(length, 'a') + '\'');
        }
    }
    EXPECT_GT(endingInZero, 0);
}

TEST_F(Calls, AnEnvelopesLengthIsBelievedOnlyAsFarAsThereIsData) {
    const std::string xml = "<a>text</a>";
    std::vector<char> envelope;
    CompressionStrategy::create(u"Zip")->compress(xml.data(), xml.size(), envelope);
    std::string bytes(envelope.begin(), envelope.end());
    // Both lengths claim more than the few bytes of the envelope. The reader must neither wait for
    // the rest nor refuse the document.
    for (const char* lengthField : {"FFFFFFFF", "00001000"}) {
        write("doc", bytes.replace(8, 8, lengthField));
        EXPECT_EQ(shown("doc"), "'text'") << lengthField;
    }
}

TEST_F(Calls, AFailedWriteLeavesTheEarlierDocumentAndSaysWhy) {
    helper().createFile(path("out/doc"), tree("'old'"));
    const auto writeFails = [&](const std::string& name, const std::string& reason) {
        // Returns the attempt instead of making it, so that it can run later under other
        // conditions. It copies name and reason, which are gone by then.
        return [=, this] {
            EXPECT_FAILS(helper().createFile(path(name), bigText(u'x', 2000000)), std::runtime_error, reason);
        };
    };
    const std::string failedWrite = Prefix + "createFile: Failed to write file: " + path("out/doc") + ": ";
    // A tree that contains itself has no end and is stopped by its depth. One that repeats its
    // parts too often is stopped by a count. Both fail without harm to the document already there.
    EXPECT_FAILS(helper().createFile(path("out/doc"), Loop().root), std::runtime_error, TooDeep);
    EXPECT_FAILS(helper().createFile(path("out/doc"), doubled(40)), std::runtime_error, TooManyRepeats);
    // The text of 2000000 characters cannot fit in the 1000000 bytes allowed, so the write breaks
    // off part of the way.
    EXPECT_TRUE(runWithDiskFullAt(1000000, writeFails("out/doc", failedWrite + "File too large")));
    std::filesystem::permissions(path("out"), std::filesystem::perms{0555});
    EXPECT_TRUE(runAsOrdinaryUser(writeFails("out/doc", failedWrite + "Permission denied")));
    // Here the missing folder has to be created first, so the message names the folder and not the
    // file.
    EXPECT_TRUE(runAsOrdinaryUser(writeFails(
        "out/new/doc", "Unable to create the following directory: " + path("out/new") + ": Permission denied")));
    EXPECT_EQ(shown("out/doc"), "'old'");
    // The unfinished file of the write that broke off must be gone as well.
    EXPECT_THAT(list("out"), ElementsAre("doc"));
    EXPECT_FAILS(shown("out"), std::runtime_error, Prefix + "readFile: Failed to read file: " + path("out"));
}

// A peer, another local user, may write the exchange folders and can foretell the next request's name, but must
// reach nothing outside them.
TEST_F(Calls, APeersLinkAtADocumentsNameIsReplacedNotWrittenThrough) {
    configure(u"RequestFolder", widePath("calls"));
    configure(u"Order", u""s);
    EXPECT_TRUE(runAsOrdinaryUser([&] {
        std::filesystem::create_directories(path("calls/E1"));
        // A link is resolved from the folder it stands in, so two steps up lead from calls/E1 to
        // the sandbox. The first target will exist and the second will not; writing through the
        // second would create it.
        std::filesystem::create_symlink("../../victim/important.conf", path("calls/E1/Order_1.in.xml"));
        std::filesystem::create_symlink("../../victim/absent.conf", path("calls/E1/Order_2.in.xml"));
        std::filesystem::create_symlink("../victim", path("calls/E2"));
        std::filesystem::create_symlink("../victim/absent", path("calls/E3"));
    }));
    write("victim/important.conf", "ours");
    // The unusual mode would reveal a write that replaced the file or reset its permissions.
    std::filesystem::permissions(path("victim/important.conf"), std::filesystem::perms{0640});
    helper().setCallName(u"Order");

    for (const int sequence : {1, 2}) {
        useStream("1");
        helper().setSequence(sequence);
        helper().createFile(helper().requestFileName(), tree("'request'"));
        // The name must now belong to a regular file: the link was replaced and its target left
        // alone.
        EXPECT_FALSE(std::filesystem::is_symlink(path("calls/E1/Order_" + std::to_string(sequence) + ".in.xml")));
        EXPECT_EQ(shown("calls/E1/Order_" + std::to_string(sequence) + ".in.xml"), "'request'");
    }
    // A link in place of the folder is refused and not replaced. Stream 3 points to nothing, and
    // the check of the victim folder shows that its target was not created either.
    for (const char* stream : {"2", "3"}) {
        useStream(stream);
        EXPECT_FAILS(helper().createFile(helper().requestFileName(), tree("'request'")), std::runtime_error,
                     Prefix + "createFile: Failed to write file: " + helper().requestFileName() +
                         ": the folder that holds it is a symbolic link");
    }
    EXPECT_THAT(list("victim"), ElementsAre("important.conf"));
    EXPECT_EQ(read("victim/important.conf"), "ours");
    EXPECT_EQ(std::filesystem::status(path("victim/important.conf")).permissions(), std::filesystem::perms{0640});
}

TEST_F(Calls, CollectingPassesOverLinksAmongTheResponses) {
    configure(u"ResponseFolder", widePath("out"));
    EXPECT_TRUE(runAsOrdinaryUser([&] {
        write("out/E9/Real_1.out.xml", "<a>real</a>");
        // Among the responses are a link to a readable document, one to nothing and one to a
        // folder; E8 is itself a link.
        std::filesystem::create_symlink("../../private/secret.xml", path("out/E9/Leak_1.out.xml"));
        std::filesystem::create_symlink("../../private/none.xml", path("out/E9/Gone_1.out.xml"));
        std::filesystem::create_symlink("../../private", path("out/E9/Folder_1.out.xml"));
        std::filesystem::create_symlink("../private", path("out/E8"));
    }));
    write("private/secret.xml", "<a>secret</a>");
    write("private/Secret_1.out.xml", "<a>secret</a>");
    // Only the owner may read the document, so a helper that followed the link would hand out what
    // the peer cannot read.
    std::filesystem::permissions(path("private/secret.xml"), std::filesystem::perms{0600});

    useStream("9");
    // The links are skipped without an error, so they cannot hold up the real response. Its number
    // is 1, and position 0 is therefore null.
    EXPECT_EQ(show(helper().collectResponses()), "{Real:[null,'real']}");
    // When a link is asked for by name there is nothing to skip, so the read fails.
    EXPECT_FAILS(shown("out/E9/Leak_1.out.xml"), std::runtime_error,
                 Prefix + "readFile: Failed to read file: " + path("out/E9/Leak_1.out.xml"));
    useStream("8");
    // If the whole folder is a link, an empty result would look like a stream without responses,
    // so this is an error.
    EXPECT_FAILS(helper().collectResponses(), std::runtime_error,
                 Prefix + "collectResponses: Failed to list files: " + path("out") +
                     "\\E8\\*.out.xml: the folder that holds it is a symbolic link");

    // A loop of links above the folder is no link at it.
    std::filesystem::create_directory(path("up"));
    // The link leads to itself, so the path can never be resolved. The message must give that
    // reason and not blame the stream's folder.
    std::filesystem::create_symlink("loop", path("up/loop"));
    configure(u"ResponseFolder", widePath("up/loop/out"));
    useStream("8");
    EXPECT_FAILS(helper().collectResponses(), std::runtime_error,
                 Prefix + "collectResponses: Failed to list files: " + path("up/loop/out") +
                     "\\E8\\*.out.xml: Too many levels of symbolic links");
}

// A peer swaps the stream's folder and a response for links as fast as it can, and takes another response away and
// back. Collecting lists and reads only the folder that it checked, and passes over a response that is a link, or
// gone, when it comes to read it.
TEST_F(Calls, CollectingReadsThroughNoLinkThatAPeerSwapsIn) {
    configure(u"ResponseFolder", widePath("out"));
    EXPECT_TRUE(runAsOrdinaryUser([&] {
        write("out/E7/Real_1.out.xml", "<a>real</a>");
        // Each link waits beside the real thing under a name that the collection does not look
        // for, ready for the exchange.
        std::filesystem::create_symlink("../private", path("out/E7.swap"));
        write("out/E8/Flip_1.out.xml", "<a>flip</a>");
        std::filesystem::create_symlink("../../private/Secret_1.out.xml", path("out/E8/.swap"));
        write("out/E6/Gone_1.out.xml", "<a>gone</a>");
        write("out/E6/Stay_1.out.xml", "<a>stay</a>");
    }));
    write("private/Secret_1.out.xml", "<a>secret</a>");
    // The peer cannot enter this folder but the helper can, so the word secret in a result would
    // prove that a link was followed.
    std::filesystem::permissions(path("private"), std::filesystem::perms::owner_all);

    std::map<std::string, int> folders;
    std::map<std::string, int> responses;
    std::map<std::string, int> taken;
    EXPECT_TRUE(repeatAsOrdinaryUserWhile(
        [&] {
            // The file is moved away first and brought back last, so it is missing while both
            // exchanges take place. That gives the collection a good chance of meeting the gap.
            std::filesystem::rename(path("out/E6/Gone_1.out.xml"), path("out/E6/.gone"));
            exchange(path("out/E7"), path("out/E7.swap"));
            exchange(path("out/E8/Flip_1.out.xml"), path("out/E8/.swap"));
            std::filesystem::rename(path("out/E6/.gone"), path("out/E6/Gone_1.out.xml"));
        },
        [&] {
            // Each stream is collected for one second while the peer keeps swapping. The three
            // results stay apart because each stream allows different outcomes.
            for (const auto& [stream, counts] : {std::pair("7", &folders), {"8", &responses}, {"6", &taken}})
                *counts = outcomes(1, [&, stream = stream] {
                    useStream(stream);
                    return show(helper().collectResponses());
                });
        }));
    // The sets must be equal: an outcome that is not allowed fails the test, and so does one that
    // never came up, since the race would then not have been tested.
    EXPECT_EQ(keysOf(folders),
              (std::set<std::string>{"{Real:[null,'real']}",
                                     Prefix + "collectResponses: Failed to list files: " + path("out") +
                                         "\\E7\\*.out.xml: the folder that holds it is a symbolic link"}));
    EXPECT_EQ(keysOf(responses), (std::set<std::string>{"{Flip:[null,'flip']}", "{}"}));
    // The response that stays must be in each result; a file that vanishes between listing and
    // reading costs only itself.
    EXPECT_EQ(keysOf(taken),
              (std::set<std::string>{"{Gone:[null,'gone'],Stay:[null,'stay']}", "{Stay:[null,'stay']}"}));
}

// A peer swaps the stream's folder for a link as fast as it can: a request lands in the folder, or is refused with
// the reason.
TEST_F(Calls, AWriteThatAPeersLinkRefusesSaysSo) {
    configure(u"RequestFolder", widePath("calls"));
    configure(u"Order", u""s);
    EXPECT_TRUE(runAsOrdinaryUser([&] {
        std::filesystem::create_directories(path("calls/E1"));
        std::filesystem::create_directories(path("victim"));
        std::filesystem::create_symlink("../victim", path("calls/E1.swap"));
    }));
    helper().setCallName(u"Order");
    useStream("1");
    helper().setSequence(1);
    // The name is made once, before the race, so each attempt goes to the same file.
    const std::string request = helper().requestFileName();

    std::map<std::string, int> writes;
    EXPECT_TRUE(repeatAsOrdinaryUserWhile([&] { exchange(path("calls/E1"), path("calls/E1.swap")); },
                                          [&] {
                                              writes = outcomes(1, [&] {
                                                  helper().createFile(request, tree("'request'"));
                                                  return "written"s;
                                              });
                                          }));
    EXPECT_EQ(keysOf(writes),
              (std::set<std::string>{"written", Prefix + "createFile: Failed to write file: " + request +
                                                    ": the folder that holds it is a symbolic link"}));
    // Not even a temporary file may have been written through the link.
    EXPECT_THAT(list("victim"), IsEmpty());
}

// A folder that the writer may fill but not list, as a drop box is to all but its owner, cannot be opened to be
// synchronised; the document, and the folder made for it, are on disk all the same when the call returns.
TEST_F(Calls, ADocumentIsOnDiskInAFolderThatTheWriterMayNotList) {
    configure(u"RequestFolder", widePath("box"));
    configure(u"Order", u""s);
    std::filesystem::create_directories(path("box/E1"));
    // These bits allow all users to enter the folder and create files, but not to list it, and the
    // sticky bit keeps them from removing files of others.
    for (const char* folder : {"box", "box/E1"})
        std::filesystem::permissions(path(folder), std::filesystem::perms{01333});
    helper().setCallName(u"Order");
    EXPECT_TRUE(runAsOrdinaryUser([&] {
        // For stream 1 the folder exists, so only its own entry is new. Stream 2 needs a new
        // folder, whose entry stands in box, so box must reach the disk as well.
        for (const auto& [stream, folders] : {std::pair("1", std::vector{"box/E1"}), {"2", {"box", "box/E2"}}}) {
            useStream(stream);
            // The record is emptied before each write, or the synchronisation of an earlier one
            // could be counted for this one.
            synchronised.clear();
            helper().createFile(helper().requestFileName(), tree("'request'"));
            for (const char* folder : folders)
                EXPECT_TRUE(isSynchronised(path(folder).c_str())) << folder;
        }
    }));
    for (const char* folder : {"box/E1", "box/E2"})
        EXPECT_EQ(shown(folder + "/Order_.in.xml"s), "'request'");
}

TEST_F(Calls, AKilledWriterLeavesTheOldDocumentOrTheNew) {
    // The documents differ in letter and in length, so a mixture or a shortened copy matches
    // neither.
    const Ref<Value> documents[] = {bigText(u'a', 300000), bigText(u'b', 200000)};
    helper().createFile(path("out/Call_1.in.xml"), documents[0]);
    // Seventeen delays, from 1000 up to 37800, let the kill fall at different stages of the write.
    for (int delay = 1000; delay < 40000; delay += 2300) {
        // Round 0 writes the second document, and the rounds after it take turns.
        killDuring(delay,
                   [&](int round) { helper().createFile(path("out/Call_1.in.xml"), documents[(round + 1) % 2]); });
        const std::string left = shown("out/Call_1.in.xml");
        EXPECT_TRUE(left == show(documents[0]) || left == show(documents[1]));
    }
    // A killed writer cannot remove its temporary file, so other files may remain, but none whose
    // name contains .xml and could be taken for a document.
    const std::vector<std::string> names = list("out");
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) { return name.find(".xml") != name.npos; }),
              1);
}

TEST_F(Calls, AFileNameGivesThePathOfItsResponse) {
    // Folders are removed first, so the underscore in in_box does not count. The name ends at the
    // first underscore and the index at the first dot after it, so x.y_b_c.d gives x.y and b_c.
    EXPECT_EQ(helper().metaObjectPath(u"Responses", "D:\\in_box\\Enquiry_7.out.xml"), u"Responses.Enquiry.[7]");
    EXPECT_EQ(helper().metaObjectPath(u"", "x.y_b_c.d"), u"x.y.[b_c]");
    // This path has its only underscore in the folder, and the next one has its only dot before
    // the underscore.
    EXPECT_FAILS(helper().metaObjectPath(u"", "a_b/c.xml"), std::runtime_error,
                 Prefix + "metaObjectPath: Invalid path: no underscore in a_b/c.xml");
    EXPECT_FAILS(helper().metaObjectPath(u"", "a.b_7"), std::runtime_error,
                 Prefix + "metaObjectPath: Invalid path: no dot in a.b_7");
}

TEST_F(Calls, TheResponsesOfAStreamAreCollectedIntoOneTree) {
    configure(u"ResponseFolder", widePath("out"));
    write("out/E6", "a file, not a stream's folder");
    // Stream 6 has a file where its folder should be and stream 5 has nothing. Both count as
    // having no responses yet.
    for (const char* stream : {"6", "5"}) {
        useStream(stream);
        EXPECT_EQ(show(helper().collectResponses()), "{}") << stream;
    }

    // The ending is matched in either case. Numbers 0 and 2 leave a gap that becomes null, and a
    // response without a number is stored directly and not in a list.
    write("out/E5/Enquiry_2.OUT.xml", "<a>two</a>");
    write("out/E5/Enquiry_0.out.xml", "<a>zero</a>");
    write("out/E5/État_.out.xml", "<c/>");
    write("out/E5/Enquiry_1.in.xml", "not a response");
    // This name is not valid UTF-8, and the next one has no form in the code page. Neither can be
    // named by the helper, so both are passed over.
    write("out/E5/Enquiry_\xE9.out.xml", "<a>not UTF-8</a>");
    write("out/E5/A日_.out.xml", "<a>beyond the ANSI code page</a>");
    EXPECT_EQ(show(helper().collectResponses()), "{Enquiry:['zero',null,'two'],État:[]}");

    // The number is used as an index, and filling the list up to it would take two thousand
    // million elements.
    write("out/E5/Huge_2000000000.out.xml", "<a/>");
    EXPECT_FAILS(helper().collectResponses(), MetaObjects::MetaObjectNavigator::MetaObjectNavigatorException,
                 EndsWith("bad index for Collection"));
}

// A sequence number becomes an index, so that each response could make almost the limit of empty elements.
TEST_F(Calls, TheResponsesOfAStreamShareOneBudgetOfEmptyElements) {
    configure(u"ResponseFolder", widePath("out"));
    // Index 16777215 makes a list of 16777216 elements, all but the last of them empty. One such
    // response still passes, together with a small one.
    write("out/E1/A_16777215.out.xml", "<s/>");
    write("out/E1/B_1.out.xml", "<s/>");
    useStream("1");
    const Ref<Value> responses = helper().collectResponses();
    EXPECT_EQ(responses->asStructure()->getValue(u"A")->asCollection()->size(), 16777216U);

    // If each response had a limit of its own, these 14 would together make 234881024 elements.
    for (int i = 0; i < 14; ++i)
        write("out/E2/A" + std::to_string(i) + "_16777215.out.xml", "<s/>");
    useStream("2");
    EXPECT_FAILS(helper().collectResponses(), MetaObjects::MetaObjectNavigator::MetaObjectNavigatorException,
                 EndsWith("bad index for Collection"));
}

// A peer may leave a sparse response, which claims gigabytes and takes nothing on disk.
TEST_F(Calls, AResponseBeyondTheLimitIsRefusedBeforeItIsRead) {
    configure(u"ResponseFolder", widePath("out"));
    useStream("1");
    write("out/E1/Small_1.out.xml", "<a>small</a>");
    // The first size is one byte over the limit. The others catch a size kept in 32 bits: 3 << 30
    // would turn negative, and the low 32 bits of 100 << 30 are all zero.
    for (const std::uintmax_t size :
         {std::uintmax_t{Limits::MaxDocumentBytes} + 1, std::uintmax_t{3} << 30, std::uintmax_t{100} << 30}) {
        write("out/E1/Big_1.out.xml", "");
        std::filesystem::resize_file(path("out/E1/Big_1.out.xml"), size);
        // With only 256 MiB to spare, reading the file would fail for want of memory and with
        // another message, so the size must be checked beforehand.
        EXPECT_TRUE(runWithSpareAddressSpace(std::size_t{256} << 20, [&] {
            EXPECT_FAILS(helper().collectResponses(), std::runtime_error,
                         Prefix + "readFile: Failed to read file: " + path("out") +
                             "\\E1\\Big_1.out.xml: more than 1073741824 bytes");
        })) << size;
    }
}

// Tens of kilobytes on disk that expand to millions of scalars: the envelope, up to its end, bounds what it makes.
// The bytes after it, which the expansion ignores and a sparse file holds at no cost, are none of it.
TEST_F(Calls, AResponseMakesNoMoreNodesThanItsFileAllows) {
    // Eight million elements of six characters each make 48 million bytes of XML, nearly twice as
    // many nodes as the 4194304 allowed.
    const std::string xml = "<c>\n" + repeated("<a />\n", 8000000) + "</c>\n";
    std::vector<char> envelope;
    CompressionStrategy::create(u"Zip")->compress(xml.data(), xml.size(), envelope);
    const std::string compressed(envelope.begin(), envelope.end());
    // The mebibyte of zeros would raise the allowance if it counted as part of the document.
    const std::string padded = compressed + std::string(std::size_t{1} << 20, '\0');
    configure(u"ResponseFolder", widePath("out"));
    useStream("1");
    Cryptography::CornedBeef& cipher = Cryptography::CornedBeef::theInstance();
    for (const std::string& stored : {compressed, cipher.encrypt(compressed), padded, cipher.encrypt(padded)}) {
        write("out/E1/Many_1.out.xml", stored);
        EXPECT_TRUE(runWithSpareAddressSpace(std::size_t{1} << 30, [&] {
            // The message gives the size of the bare envelope for all four forms, which shows that
            // neither encryption nor padding enters into the count.
            EXPECT_FAILS(helper().collectResponses(), std::runtime_error,
                         "More than 4194304 nodes made from a document of " + std::to_string(compressed.size()) +
                             " bytes");
        })) << stored.size();
    }
}

// What the writer compresses of an ordinary tree reads back, far as it shrinks: the same two fields in each of a
// million rows make 3 million nodes, 20 for each byte of their envelope.
TEST_F(Calls, ADocumentThatTheWriterCompressesIsReadBack) {
    // Each row is a structure with two fields, so the whole makes more than three million nodes
    // and stays below 4194304.
    constexpr std::size_t Rows = 1000000;
    Ref<Value> rows = MetaObjects::Collection::create("vector");
    for (std::size_t row = 0; row < Rows; ++row)
        rows->asCollection()->add(tree("{Status:'open',Amount:3}"));
    configure(u"CompressData", true);
    helper().createFile(path("big.xml"), rows);
    const Ref<Value> read = helper().readFile(path("big.xml"));
    ASSERT_EQ(read->asCollection()->size(), Rows);
    // The Amount was written as a number and comes back as text, since the XML does not say what
    // kind a value had.
    EXPECT_EQ(show(read->asCollection()->get(Rows - 1)), "{Amount:'3',Status:'open'}");
}

// Each response could make almost what the floor allows by itself: the responses of one collection share the nodes
// that their files allow, and the empty elements, as one file would.
TEST_F(Calls, TheResponsesOfAStreamShareWhatTheirFilesMayMake) {
    // Each file holds half of what is allowed, so it passes by itself. For the nodes, the two root
    // elements carry the pair over the limit; for the empty elements, the one added to each half
    // does.
    const std::pair<std::string, std::string> halves[] = {
        {repeated("<a/>", Limits::MaxNodesMade / 2), "More than 4194304 nodes made from 2 documents of "},
        {repeated("<n/>", Limits::MaxEmptyElements / 2 + 1), TooManyEmptyElements},
    };
    configure(u"ResponseFolder", widePath("out"));
    int stream = 0;
    for (const auto& [half, refused] : halves) {
        const std::string xml = "<c>" + half + "</c>";
        std::vector<char> envelope;
        CompressionStrategy::create(u"Zip")->compress(xml.data(), xml.size(), envelope);
        // Each case gets a stream of its own, so that the files of the first do not count in the
        // second.
        const std::string folder = "out/E" + std::to_string(++stream) + "/";
        for (const char* name : {"A_1.out.xml", "B_1.out.xml"})
            write(folder + name, std::string(envelope.begin(), envelope.end()));
        useStream(std::to_string(stream));
        EXPECT_FAILS(helper().collectResponses(), std::runtime_error, StartsWith(refused));
    }
}
