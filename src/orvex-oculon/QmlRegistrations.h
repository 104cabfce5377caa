#pragma once

// The QML types, value singletons and meta type names that the client's QML files use. Each
// function is called once by start-up, on the GUI thread, before the QML engine exists.
void qmlRegisterUncreatableTypes();
void registerQmlValueSingletons();
void registerTypes();
void qmlRegisterSingletonTypes();
