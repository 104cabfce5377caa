import "../../settings" as Shell

// A row of the archive settings menus: the shell's navigation row.
Shell.NavigationButton {
}
