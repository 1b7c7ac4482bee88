// The one source of the targets that only make a precompiled header (PrecompiledHeaders.cmake).
