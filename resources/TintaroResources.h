#pragma once

namespace Tintaro
{
// Registers the compiled-in resources (images, catalogues, boot image). The
// resources live in a static library, so the program and every test call
// this once before they use a ":/" path.
void InitResources();
} // namespace Tintaro
