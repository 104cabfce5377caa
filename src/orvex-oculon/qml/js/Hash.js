// Hashes of lists of records, to notice that a list changed since it was last seen.

var MAX_INT_VALUE = 2000000000

function stringHash(str) {
    var a = 0
    for (var i = 0; i < str.length; ++i) {
        a = ((a << 5) - a) + str.charCodeAt(i)
        a = a | 0
    }
    return a % MAX_INT_VALUE
}

// The values of the object's enumerable members, concatenated in enumeration order, hashed.
function objectHash(obj) {
    var text = ""
    for (var key in obj)
        text += obj[key]
    return stringHash(text)
}

// Independent of the elements' order.
function arrayHash(array) {
    var sum = 0
    for (var i = 0; i < array.length; ++i)
        sum += objectHash(array[i])
    return sum % MAX_INT_VALUE
}
