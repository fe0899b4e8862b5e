// The engine's assertion for broken internal invariants.
//
// It stays active in every build, NDEBUG or not: a failed assertion prints the failed expression, the
// function, the source file and the line on standard error and ends the process with abort(). Input can
// never reach one of these: faults that outside data can cause are returned as values.
#pragma once

[[noreturn]] void EngineAssertFail(const char *expression, const char *function, const char *file, int line);

// ENGINE_ASSERT(e): fails with the text of e, reported for the enclosing function.
#define ENGINE_ASSERT(e) ((e) ? (void)0 : EngineAssertFail(#e, __func__, __FILE__, __LINE__))

// ENGINE_ASSERT_AS(e, text, function): fails with the given expression text, reported for the given
// function name (for checks that stand for a helper the message names, such as "HeapHandleGet").
#define ENGINE_ASSERT_AS(e, text, function) ((e) ? (void)0 : EngineAssertFail((text), (function), __FILE__, __LINE__))
