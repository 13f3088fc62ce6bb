# The dictionary wizard's pages and the Dictionary Type dialog.
