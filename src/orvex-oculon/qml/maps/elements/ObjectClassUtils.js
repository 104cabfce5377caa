.pragma library
.import Oculon.Types 1.0 as OculonTypes

// The icon of an object class; classes without an icon of their own show the undefined target.
function getIconPath(objectClass) {
    var classes = OculonTypes.ObjectClass
    switch (Number(objectClass)) {
    case classes.TREE:
        return "qrc:///icons/tree.svg"
    case classes.DRONE:
        return "qrc:///icons/target_drone.png"
    case classes.CAR:
        return "qrc:///icons/target_car.png"
    case classes.TRUCK:
        return "qrc:///icons/target_truck.png"
    case classes.HUMAN:
        return "qrc:///icons/target_human.png"
    case classes.FALSE_ALARM:
        return "qrc:///icons/false_alarm.png"
    default:
        return "qrc:///icons/target_undefined.png"
    }
}
