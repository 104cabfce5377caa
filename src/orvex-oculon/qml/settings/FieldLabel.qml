import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Settings.Font 1.0

Label { textFormat: Text.PlainText; font: SettingsFont.parameterName }

