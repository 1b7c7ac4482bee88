#pragma once
// The suite's own Qt event loop, made at its first use, for the tests that queue to it.

class QCoreApplication;

QCoreApplication& SuiteApp();
