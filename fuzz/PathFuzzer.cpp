#include "Harness.h"

#include "host/Ansi.h"
#include "host/FileSystem.h"
#include "metaobjects/MetaObjectNavigator.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/Structure.h"
#include "platform/PathUtilities.h"

#include <sstream>

using namespace MetaObjects;

// Each line is a path, which is stored at, or removed when it starts with "-". It is also tried as a file's name.
void fuzz(std::string_view input) {
    if (hasCostlyIndex(input))
        return;
    const Ref<MetaObjectNavigator> navigator = MetaObjectNavigator::create({});
    const Ref<Value> root = Structure::create();
    std::vector<std::string_view> lines = Host::textLines(input);
    lines.resize(std::min<std::size_t>(lines.size(), 16));

    for (const std::string_view line : lines) {
        const std::u16string path = Host::widenAnsi(line.substr(line.starts_with('-')));
        const Ref<Value> value = line.starts_with('-') ? Ref<Value>() : Scalar::create(1);
        // Retrieval reads a name that starts with a parenthesis as a pair member.
        if (accepted([&] { navigator->storeValue(path, root, value); }) && value && line.find('(') == line.npos)
            require(navigator->retrieveValue(path, root)->asScalar());
        accepted([&] { navigator->retrieveValue(path, root); });

        PathUtilities::getDirectory(std::string(line));
        Host::Path::fromAnsi(line).directory();
        std::vector<std::u16string> names;
        require(path.find_first_of(u"\\/") != path.npos || Host::findFiles(path, names) || names.size() <= 1);
    }
    std::wostringstream out;
    navigator->dump(out, root->clone());
    accepted([&] { navigator->copyLeaves(root, Structure::create()); });
}
