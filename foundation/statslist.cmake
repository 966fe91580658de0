# Statistics list.
