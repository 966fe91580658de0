# Counting tree.
