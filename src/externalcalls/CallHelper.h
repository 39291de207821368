#pragma once

#include "metaobjects/Value.h"

#include <string>

namespace ExternalCalls {

// Exchanges request and response documents with another process, through the folders of the settings under
// "ExternalCalls". File paths are ANSI text, and failures throw.
class CallHelper {
public:
    virtual ~CallHelper() = default;

    // Reads its settings, and its paths from the phrase book, once. A folder setting with a character outside the
    // ANSI code page is refused.
    static CallHelper& instance();

    // Short-form XML, compressed and encrypted as the settings say. The file appears whole or not at all.
    virtual void createFile(const std::string& path, Ref<MetaObjects::Value> value) = 0;

    // Takes a document in any of those forms, whatever the settings say.
    virtual Ref<MetaObjects::Value> readFile(const std::string& path) = 0;

    // The current call. `which` is 1 for a recollect request and anything else for a launch request. A stream id or
    // a call name that holds `\`, `/` or a character outside the ANSI code page is refused, and so is a call
    // setting with such a character. A negative sequence number stands for none.
    virtual void setStreamId(Ref<MetaObjects::Value> request, int which) = 0;
    virtual void setCallName(const std::u16string& name) = 0;
    virtual void setSequence(int n) = 0;

    // The setting that has the current call's name.
    virtual const std::string& callSetting() const = 0;

    // "<folder>\E<stream id>\<call name>_<sequence>.in.xml", and the same with ".out.xml".
    virtual std::string requestFileName() const = 0;
    virtual std::string responseFileName() const = 0;

    // Every response of the current stream, each at its metaObjectPath.
    virtual Ref<MetaObjects::Value> collectResponses() = 0;

    // "Enquiry_7.out.xml" gives "<prefix>.Enquiry.[7]".
    virtual std::u16string metaObjectPath(const std::u16string& prefix, const std::string& fileName) const = 0;

    virtual const std::u16string& processIdPath() const = 0;
    virtual const std::u16string& requestDataPath() const = 0;

    // A structure with one attribute, the local time.
    virtual Ref<MetaObjects::Value> timestampStructure() const = 0;
};

} // namespace ExternalCalls
