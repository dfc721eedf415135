/*
 * Provides the single shared do-nothing sink, created on first use.
 */
#include "common/Progress.h"

namespace fb {

NullProgress &NullProgress::instance()
{
    static NullProgress sink;
    return sink;
}

} // namespace fb
