import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Validators 1.0
import "../controls"

// Edits a host's network settings; on acceptance they are written back into params, keys it does
// not know kept.
Dialog {
    id: dialog
    property var params: ({})

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    // The keys go to the dialog: left with the page's "Set" button, a space typed in the dialog
    // opened a second one over it.
    focus: true
    // OK and Return send what the fields show, so they wait until every field shown holds a whole
    // address (a mask in the mask field; the DNS field holds one or two name servers, a blank
    // between them, or none). The fields hidden under DHCP go as they stand; a field the operator
    // did not edit sends what the agent reported.
    readonly property bool acceptable: (dhcp.checked || (address.acceptable && netmask.acceptable && gateway.acceptable))
                                       && (dnsFromDhcp.checked || dns.acceptable)
    footer: DialogFooter {
        buttons: Dialog.Ok | Dialog.Cancel
        disabledButtons: dialog.acceptable ? Dialog.NoButton : Dialog.Ok
    }

    function text(key) {
        return params && typeof params[key] === "string" ? params[key] : ""
    }

    onAccepted: {
        var edited = Object.assign({}, params)
        edited["use_dhcp"] = dhcp.checked ? "true" : "false"
        edited["address"] = address.text
        edited["netmask"] = netmask.text
        edited["gateway"] = gateway.text
        edited["dns_nameservers"] = dns.text
        edited["dns_mode"] = dnsFromDhcp.checked ? "dhcp" : "manual"
        params = edited
    }

    GridLayout {
        columns: 2
        CheckBox {
            id: dhcp
            objectName: "dhcpBox"
            text: qsTr("Use DHCP")
            checked: dialog.text("use_dhcp") === "true"
            Layout.columnSpan: 2
            onCheckedChanged: if (!checked) dnsFromDhcp.checked = false
        }
        Label { text: qsTr("IP address:"); visible: !dhcp.checked; Layout.preferredWidth: 100 }
        IpAddressInput {
            id: address
            objectName: "addressInput"
            visible: !dhcp.checked
            text: dialog.text("address")
            Layout.preferredWidth: 150
        }
        Label { text: qsTr("Mask:"); visible: !dhcp.checked; Layout.preferredWidth: 100 }
        IpAddressInput {
            id: netmask
            objectName: "netmaskInput"
            visible: !dhcp.checked
            type: IpAddressValidator.IPv4Mask
            text: dialog.text("netmask")
            Layout.preferredWidth: 150
        }
        Label { text: qsTr("Gateway:"); visible: !dhcp.checked; Layout.preferredWidth: 100 }
        IpAddressInput {
            id: gateway
            objectName: "gatewayInput"
            visible: !dhcp.checked
            text: dialog.text("gateway")
            Layout.preferredWidth: 150
        }
        CheckBox {
            id: dnsFromDhcp
            objectName: "dnsFromDhcpBox"
            text: qsTr("Use DNS from DHCP")
            visible: dhcp.checked
            checked: dialog.text("dns_mode") === "dhcp"
            Layout.columnSpan: 2
        }
        Label { text: qsTr("DNS:"); visible: !dnsFromDhcp.checked; Layout.preferredWidth: 100 }
        IpAddressInput {
            id: dns
            objectName: "dnsInput"
            visible: !dnsFromDhcp.checked
            emptyAllowed: true
            // The agent reports and takes its name servers as one text, a blank between two.
            maxAddresses: 2
            text: dialog.text("dns_nameservers")
            Layout.preferredWidth: 150
        }
    }
}
