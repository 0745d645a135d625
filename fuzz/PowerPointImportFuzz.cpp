// Reads arbitrary bytes as a PowerPoint presentation and imports it as a native document:
// nothing may crash, hang or write outside the documents folder, and a refusal always carries
// its reason. Embedded media go to a folder that cannot be made, so that no run writes files.
// Seeds: fuzz/corpus/powerpointimport (presentations of the PowerPoint export and ones
// LibreOffice wrote from the import tests' flat fixtures).
#include "MapLayout/IXStartupServices.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startOffscreenApplication(argc, argv);
    IXStartupServices::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    FuzzSupport::importPresentation(bytes);
    return 0;
}
