// The first index of the array whose element's value member is strictly equal to value, or -1.
function findIndex(model, value) {
    for (var i = 0; i < model.length; ++i) {
        if (model[i].value === value)
            return i
    }
    return -1
}
