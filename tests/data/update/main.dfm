object MainForm: TMainForm
  Left = 10
  Caption = 'Main window'
  object OpenButton: TButton
    Caption = 'Open file'
    Hint = 'Opens a file'
    Name = 'OpenButton'
  end
end
