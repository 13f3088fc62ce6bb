object Form1: TForm1
  Caption = 'Main'#13#10'x'
  Hint = 
    'a' +
    'b'
  object Memo1: TMemo
    Lines.Strings = (
      'One'
      'Two')
  end
  object StatusBar1: TStatusBar
    Panels = <
      item
        Text = 'Ready'
      end>
  end
  object TreeView1: TTreeView
    Items.Data = {
      010000001D0000000100000002000000FFFFFFFFFFFFFFFF000000000100000004526F6F741D0000000100000002000000FFFFFFFFFFFFFFFF0000000000000000044C656166}
  end
end
