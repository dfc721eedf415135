#pragma once
// The values a new account starts with. The column defaults of sql/*/001-create.sql hold the
// same values (a storage test compares them), so an account made by plain SQL on the server
// starts alike. The engine numbers (trip limit, OTCK, DivisionThreshold, the CK_ tolerances,
// the segment defaults) come from fb::EngineSettings; the login record's copies of them too.

#include "storage/UserRecords.h"

namespace fb::storage {

const NewAccountValues &newAccountDefaults();

} // namespace fb::storage
