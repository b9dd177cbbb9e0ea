/*
 * Gives callers the version text without needing the macro themselves.
 */
#pragma once

const char* NimbrelVersion();
