#pragma once
// Qt warns on standard error when XDG_RUNTIME_DIR is not set and falls back to a folder of its
// own; that says nothing a teacher can act on. Every other message passes on as before.

namespace fb::cli {

void installQuietMessages();

} // namespace fb::cli
