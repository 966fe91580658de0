# List and entry bases and the result-list base.
