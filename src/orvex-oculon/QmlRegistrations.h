#pragma once

// The QML types, value singletons and meta type names that the client's QML files use. Each
// function is called once by start-up, on the GUI thread, before the QML engine exists.
void qmlRegisterUncreatableTypes();
void registerQmlValueSingletons();
void registerTypes();
/// Also makes the controls' shared tool tip of every engine show its text as plain text.
void qmlRegisterSingletonTypes();
