inherited InvoiceDialog: TInvoiceDialog
  Caption = 'Invoice'
  ClientHeight = 372
  ClientWidth = 400
  PixelsPerInch = 96
  TextHeight = 13
  inherited Bevel: TBevel
    Top = 324
    Width = 384
  end
  inherited OkButton: TButton
    Left = 156
    Top = 336
    TabOrder = 8
  end
  inherited CancelButton: TButton
    Left = 236
    Top = 336
    TabOrder = 9
  end
  inherited HelpButton: TButton
    Left = 316
    Top = 336
    TabOrder = 10
  end
  object NumberLabel: TLabel
    Left = 8
    Top = 12
    Caption = 'Invoice &number:'
    FocusControl = NumberEdit
  end
  object CustomerLabel: TLabel
    Left = 8
    Top = 40
    Caption = '&Customer:'
    FocusControl = CustomerCombo
  end
  object DateLabel: TLabel
    Left = 8
    Top = 68
    Caption = 'Invoice &date:'
    FocusControl = DatePicker
  end
  object TermsLabel: TLabel
    Left = 208
    Top = 68
    Caption = '&Terms:'
    FocusControl = TermsCombo
  end
  object DueLabel: TLabel
    Left = 8
    Top = 96
    Caption = 'D&ue date:'
    FocusControl = DuePicker
  end
  object AmountLabel: TLabel
    Left = 8
    Top = 124
    Caption = '&Amount:'
    FocusControl = AmountEdit
  end
  object NotesLabel: TLabel
    Left = 8
    Top = 212
    Caption = 'N&otes:'
    FocusControl = NotesMemo
  end
  object TaxNote: TLabel
    Left = 208
    Top = 124
    Width = 184
    Height = 39
    AutoSize = False
    Caption = 
      'Amounts are entered without tax.'#13#10'Tax is added when the invoice' +
      ' is printed.'
    WordWrap = True
  end
  object NumberEdit: TEdit
    Left = 96
    Top = 8
    Width = 100
    Height = 21
    Hint = 'Given by the program; it cannot be changed later'
    TabOrder = 0
  end
  object CustomerCombo: TComboBox
    Left = 96
    Top = 36
    Width = 296
    Height = 21
    Hint = 'Name of the customer as printed on the invoice'
    ItemHeight = 13
    TabOrder = 1
  end
  object DatePicker: TDateTimePicker
    Left = 96
    Top = 64
    Width = 100
    Height = 21
    TabOrder = 2
  end
  object TermsCombo: TComboBox
    Left = 256
    Top = 64
    Width = 136
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    TabOrder = 3
    OnChange = TermsComboChange
    Items.Strings = (
      'Due on receipt'
      'Net 14 days'
      'Net 30 days'
      'Other')
  end
  object DuePicker: TDateTimePicker
    Left = 96
    Top = 92
    Width = 100
    Height = 21
    TabOrder = 4
  end
  object AmountEdit: TEdit
    Left = 96
    Top = 120
    Width = 100
    Height = 21
    TabOrder = 5
    Text = '0.00'
  end
  object StatusGroup: TRadioGroup
    Left = 8
    Top = 152
    Width = 384
    Height = 49
    Caption = ' Status '
    Columns = 3
    Items.Strings = (
      'Draft'
      'Open'
      'Paid')
    TabOrder = 6
  end
  object NotesMemo: TMemo
    Left = 8
    Top = 228
    Width = 384
    Height = 88
    Lines.Strings = (
      'Thank you for your order.'
      'Please transfer the amount within the agreed terms.')
    ScrollBars = ssVertical
    TabOrder = 7
  end
end
