target_sources(pd_ui PRIVATE)
