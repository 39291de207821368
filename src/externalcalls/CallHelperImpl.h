#pragma once

#include "externalcalls/CallHelper.h"

namespace ExternalCalls {

class CallHelperImpl final : public CallHelper {
public:
    CallHelperImpl();

    void createFile(const std::string& path, Ref<MetaObjects::Value> value) override;
    Ref<MetaObjects::Value> readFile(const std::string& path) override;

    void setStreamId(Ref<MetaObjects::Value> request, int which) override;
    void setCallName(const std::u16string& name) override;
    void setSequence(int n) override { m_sequence = n < 0 ? "" : std::to_string(n); }
    const std::string& callSetting() const override { return m_callSetting; }

    std::string requestFileName() const override;
    std::string responseFileName() const override;
    Ref<MetaObjects::Value> collectResponses() override;
    std::u16string metaObjectPath(const std::u16string& prefix, const std::string& fileName) const override;

    const std::u16string& processIdPath() const override { return m_processIdPath; }
    const std::u16string& requestDataPath() const override { return m_requestDataPath; }
    Ref<MetaObjects::Value> timestampStructure() const override;

private:
    std::string streamFolder(const std::string& folder) const { return folder + "\\E" + m_streamId + '\\'; }
    std::string callFile(const std::string& folder) const {
        return streamFolder(folder) + m_callName + '_' + m_sequence;
    }

    std::u16string m_processIdPath;
    std::u16string m_requestDataPath;
    std::u16string m_timestampPath;
    std::u16string m_launchStreamIdPath;
    std::u16string m_recollectStreamIdPath;
    bool m_compressData = false;
    bool m_encryptData = false;
    std::string m_requestFolder;
    std::string m_responseFolder;

    std::string m_streamId;
    std::string m_callSetting;
    std::string m_callName;
    std::string m_sequence;
};

} // namespace ExternalCalls
